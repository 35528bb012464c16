/*
 * Checks how answered register blocks become trend lines. TrendSamples keeps one ring per block,
 * and each AnswerFromImage result adds a timestamped copy of that block's registers. TrendSegments
 * cuts one series from a block's ring over a time range and a column count; it splits at long
 * silences and at breaks and thins samples to each column's low and high. TrendSeries picks a
 * register or bit of a block and the scale it is shown with, and TrendNearest finds the sample
 * near a cursor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "answer_from_image.h"
#include "trend_samples.h"
#include "trend_series.h"

namespace {

constexpr std::int64_t kT0 = 1'765'000'000'000; // a wall-clock time in ms

// One image with a known value in each trended register: register 0 and 3 answer in block 0, 10 to
// 13 in block 1, and 20 to 23 in block 2.
RegisterImage RunningImage() {
    RegisterImage image;
    image.Registers[0] = 5000;
    image.Registers[3] = 0xFFFE; // only bit 0 is the run state
    image.Registers[10] = 525;
    image.Registers[11] = 500;
    image.Registers[12] = 65535;
    // Sets bits 0 and 8 and clears bit 1, which the alarm cases read as 1, 1 and 0.
    image.Registers[13] = 0x0101;
    image.Registers[20] = 125;
    image.Registers[21] = 126;
    image.Registers[22] = 127;
    image.Registers[23] = 2301;
    return image;
}

// Polls as the panel does: block 0, 1 and 2 one second apart, a cycle every three.
void FeedCycles(TrendSamples& samples, const RegisterImage& image, std::int64_t startMs,
                int cycles) {
    for (int c = 0; c < cycles; ++c) {
        for (std::uint8_t block = 0; block < kBlockCount; ++block) {
            // Block b of cycle c is stamped startMs + c·kPollCycleMs + b·1000, so with the 3000 ms
            // cycle the tests' times imply, answers fall one second apart.
            samples.Answer(
                AnswerFromImage(block, image, startMs + c * kPollCycleMs + block * 1000));
        }
    }
}

std::vector<std::int64_t> Times(const TrendSegment& segment) {
    std::vector<std::int64_t> times;
    for (const TrendPoint& p : segment) {
        times.push_back(p.timeMs);
    }
    return times;
}

std::vector<std::size_t> SegmentSizes(const std::vector<TrendSegment>& segments) {
    std::vector<std::size_t> sizes;
    for (const TrendSegment& s : segments) {
        sizes.push_back(s.size());
    }
    return sizes;
}

std::vector<TrendSegment> AllOf(const TrendSamples& samples, const TrendSeries& series) {
    // The range runs from before kT0 to a full history past it with a million columns, so no
    // sample is thinned out or left outside.
    return TrendSegments(samples, series, kT0 - 100'000, kT0 + kTrendHistoryMs, 1'000'000);
}

} // namespace

TEST(TrendSeries, ValuesAreScaledAsTheRefreshShowsThem) {
    struct Case {
        const char* name;
        TrendSeries series;
        double value;
    } const cases[] = {
        {"temperature, whole", trend::kTemperature, 65535.0},
        {"input quantity / 10", trend::kInputQuantity, 52.5},
        {"output quantity / 10", trend::kOutputQuantity, 50.0},
        {"setpoint / 100", trend::kSetpoint, 50.0},
        {"current R / 10", trend::kCurrentR, 12.5},
        {"current S / 10", trend::kCurrentS, 12.6},
        {"current T / 10", trend::kCurrentT, 12.7},
        {"voltage / 10", trend::kVoltage, 230.1},
        {"run state is bit 0 only", trend::kRunning, 0.0},
        {"alarm bit 0", trend::Alarm(regmap::kAlarmBits[0]), 1.0},
        {"alarm bit 1", trend::Alarm(regmap::kAlarmBits[1]), 0.0},
        {"alarm bit 8", trend::Alarm(regmap::kAlarmBits[8]), 1.0},
    };
    TrendSamples samples;
    FeedCycles(samples, RunningImage(), kT0, 1);
    // Register 10's 525 shows as 52.5, register 0's 5000 as 50, register 23's 2301 as 230.1, and
    // register 12's 65535 unscaled and unsigned. Register 3's 0xFFFE has bit 0 clear, so running
    // reads 0.
    for (const Case& c : cases) {
        const std::vector<TrendSegment> segments = AllOf(samples, c.series);
        ASSERT_EQ(segments.size(), 1U) << c.name;
        // A series has one sample, at its block's answer time: kT0 plus one second per block
        // number.
        const std::int64_t time = kT0 + c.series.block() * 1000;
        EXPECT_EQ(segments[0], (TrendSegment{{time, c.value}})) << c.name;
    }
}

TEST(TrendSamples, EachAnswerAddsOneSampleOfItsBlockOnly) {
    TrendSamples samples;
    RegisterImage image = RunningImage();
    // Only block 1 is answered, the second time with register 12 changed to 30. The other rings
    // stay empty, and each sample keeps the block's four registers.
    samples.Answer(AnswerFromImage(1, image, kT0));
    image.Registers[12] = 30;
    samples.Answer(AnswerFromImage(1, image, kT0 + 3000));
    EXPECT_EQ(samples.Block(0).size(), 0U);
    EXPECT_EQ(samples.Block(2).size(), 0U);
    ASSERT_EQ(samples.Block(1).size(), 2U);
    const TrendSample second = samples.Block(1)[1];
    EXPECT_EQ(second.timeMs, kT0 + 3000);
    EXPECT_EQ(std::vector<std::uint16_t>(second.registers.begin(), second.registers.end()),
              (std::vector<std::uint16_t>{525, 500, 30, 0x0101}));
    EXPECT_EQ(AllOf(samples, trend::kTemperature),
              (std::vector<TrendSegment>{{{kT0, 65535.0}, {kT0 + 3000, 30.0}}}));
}

// Block 1 answers at 0, 3, 6 s, then after a silence, and once more a cycle later.
TEST(TrendSamples, SilenceLongerThanTwoCyclesBreaksTheLine) {
    struct Case {
        const char* what;
        std::int64_t silenceMs; // from the third answer to the fourth
        std::vector<std::size_t> segmentSizes;
    } const cases[] = {
        {"on time", 3000, {5}},
        {"one failed answer, asked again a second later", 4000, {5}},
        {"exactly two cycles", kTrendGapMs, {5}},
        {"just over two cycles", kTrendGapMs + 1, {3, 2}},
        {"three cycles silent", 4 * kPollCycleMs, {3, 2}},
    };
    const RegisterImage image = RunningImage();
    for (const Case& c : cases) {
        TrendSamples samples;
        // The third and fourth answers are silenceMs apart. A gap up to and including kTrendGapMs
        // keeps one line of five, and one millisecond more splits it into three and two.
        const std::int64_t times[] = {0, 3000, 6000, 6000 + c.silenceMs, 9000 + c.silenceMs};
        for (const std::int64_t t : times) {
            samples.Answer(AnswerFromImage(1, image, kT0 + t));
        }
        EXPECT_EQ(SegmentSizes(AllOf(samples, trend::kTemperature)), c.segmentSizes) << c.what;
    }
}

TEST(TrendSamples, ABreakSplitsEveryBlockAtItsNextAnswer) {
    TrendSamples samples;
    const RegisterImage image = RunningImage();
    FeedCycles(samples, image, kT0, 2);
    // AddBreak marks the next answer of each block as a segment start, so each series splits into
    // two segments of two although the answers stay a cycle apart.
    samples.AddBreak(); // port closed and opened again within a second
    FeedCycles(samples, image, kT0 + 2 * kPollCycleMs, 2);
    for (const TrendSeries& series : {trend::kSetpoint, trend::kTemperature, trend::kVoltage}) {
        const std::vector<TrendSegment> segments = AllOf(samples, series);
        ASSERT_EQ(SegmentSizes(segments), (std::vector<std::size_t>{2, 2})) << int(series.block());
        // The second segment starts at the first answer after the break, kT0 + 6000 plus one
        // second per block.
        EXPECT_EQ(segments[1][0].timeMs, kT0 + 6000 + series.block() * 1000);
    }
}

TEST(TrendSamples, TheRingKeepsTheNewestUpToItsCapacity) {
    // With capacity 4, only answers 2 to 5 of six stay, and the oldest kept one is flagged as a
    // segment start.
    TrendSamples samples(4);
    const RegisterImage image = RunningImage();
    for (int i = 0; i < 6; ++i) {
        samples.Answer(AnswerFromImage(2, image, kT0 + i * kPollCycleMs));
    }
    const TrendBlockRing& ring = samples.Block(2);
    ASSERT_EQ(ring.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ring[i].timeMs, kT0 + static_cast<std::int64_t>(i + 2) * kPollCycleMs);
    }
    EXPECT_TRUE(ring[0].startsSegment);
    EXPECT_FALSE(ring[1].startsSegment);
    // One millisecond before answer 3's time still lands on answer 3, at index 1; a time past
    // every sample gives the ring's size, 4.
    EXPECT_EQ(ring.FirstAtOrAfter(kT0 + 3 * kPollCycleMs - 1), 1U);
    EXPECT_EQ(ring.FirstAtOrAfter(kT0 + 99 * kPollCycleMs), 4U);
}

TEST(TrendSamples, SamplesOlderThanADayAreDropped) {
    TrendSamples samples;
    const RegisterImage image = RunningImage();
    samples.Answer(AnswerFromImage(0, image, kT0));
    samples.Answer(AnswerFromImage(0, image, kT0 + 1000));
    // Samples more than kTrendHistoryMs older than the newest are dropped: kT0 is 500 ms past that
    // limit and goes, while kT0 + 1000 is 500 ms inside it and stays.
    samples.Answer(AnswerFromImage(0, image, kT0 + kTrendHistoryMs + 500));
    const TrendBlockRing& ring = samples.Block(0);
    ASSERT_EQ(ring.size(), 2U);
    EXPECT_EQ(ring[0].timeMs, kT0 + 1000);
    EXPECT_EQ(ring[1].timeMs, kT0 + kTrendHistoryMs + 500);
}

// Times are kept as 32-bit offsets: a run longer than 49 days must not wrap them.
TEST(TrendSamples, TimesStayExactPastThirtyTwoBitsOfMilliseconds) {
    TrendSamples samples;
    const RegisterImage image = RunningImage();
    constexpr std::int64_t kWrap = std::numeric_limits<std::uint32_t>::max();
    // Each step is over a day, so the first ring ends with only the last answer. The second ring
    // keeps times[1] and times[2], which lie on either side of kT0 + 2^32 − 1 ms, and both must
    // read back exactly.
    const std::vector<std::int64_t> times{kT0, kT0 + kWrap - 2000, kT0 + kWrap + 1000,
                                          kT0 + 2 * kWrap + 5};
    for (const std::int64_t t : times) {
        samples.Answer(AnswerFromImage(1, image, t));
    }
    const TrendBlockRing& ring = samples.Block(1);
    ASSERT_EQ(ring.size(), 1U);
    EXPECT_EQ(ring[0].timeMs, times.back());
    TrendSamples kept;
    for (std::size_t i = 0; i < 3; ++i) {
        kept.Answer(AnswerFromImage(1, image, times[i]));
    }
    ASSERT_EQ(kept.Block(1).size(), 2U);
    EXPECT_EQ(kept.Block(1)[0].timeMs, times[1]);
    EXPECT_EQ(kept.Block(1)[1].timeMs, times[2]);
}

TEST(TrendSamples, AClockSetBackNeverMakesTimeRunBackwards) {
    TrendSamples samples;
    const RegisterImage image = RunningImage();
    samples.Answer(AnswerFromImage(2, image, kT0 + 10'000));
    // An answer stamped earlier than the one before takes the previous time, 10 s, so times never
    // decrease; the next answer keeps its own later time.
    samples.Answer(AnswerFromImage(2, image, kT0));
    samples.Answer(AnswerFromImage(2, image, kT0 + 12'000));
    EXPECT_EQ(Times(AllOf(samples, trend::kVoltage)[0]),
              (std::vector<std::int64_t>{kT0 + 10'000, kT0 + 10'000, kT0 + 12'000}));
}

TEST(TrendSegments, ARangeTakesTheNeighboursItsLineRunsTo) {
    TrendSamples samples;
    const RegisterImage image = RunningImage();
    // Two runs, 0 to 9 s and 30 to 33 s, with a 21 s gap that the cases show splits the line.
    for (const std::int64_t t : {0, 3000, 6000, 9000, 30000, 33000}) {
        samples.Answer(AnswerFromImage(1, image, kT0 + t));
    }
    struct Case {
        const char* what;
        std::int64_t from, to;
        std::vector<std::vector<std::int64_t>> times;
    } const cases[] = {
        {"inside, with a neighbour each side", 3500, 8000, {{3000, 6000, 9000}}},
        {"between two samples", 4000, 5000, {{3000, 6000}}},
        {"the gap's neighbours are not joined", 9500, 29000, {}},
        {"across the gap", 8000, 31000, {{6000, 9000}, {30000, 33000}}},
        {"nothing after the end", 32000, 40000, {{30000, 33000}}},
    };
    // Within each segment, a range keeps the last sample before from and the first after to, so
    // the line reaches the range edges; a range wholly inside the gap gets no segment.
    for (const Case& c : cases) {
        std::vector<std::vector<std::int64_t>> times;
        for (const TrendSegment& s :
             TrendSegments(samples, trend::kTemperature, kT0 + c.from, kT0 + c.to, 1000)) {
            std::vector<std::int64_t> relative;
            for (const std::int64_t t : Times(s)) {
                relative.push_back(t - kT0);
            }
            times.push_back(relative);
        }
        EXPECT_EQ(times, c.times) << c.what;
    }
}

TEST(TrendSegments, MoreSamplesThanColumnsKeepEachColumnsLowAndHigh) {
    TrendSamples samples(kTrendBlockCapacity);
    RegisterImage image = RunningImage();
    for (int i = 0; i < 1000; ++i) {
        // Sample 505 scales to 400.0 and sample 515 to 1.0 on a 230.0 level; with 50 columns over
        // 1000 samples both fall in one column.
        image.Registers[23] = i == 505 ? 4000 : (i == 515 ? 10 : 2300);
        samples.Answer(AnswerFromImage(2, image, kT0 + i * kPollCycleMs));
    }
    const std::int64_t to = kT0 + 999 * kPollCycleMs;
    const std::vector<TrendSegment> segments = TrendSegments(samples, trend::kVoltage, kT0, to, 50);
    ASSERT_EQ(segments.size(), 1U);
    const TrendSegment& points = segments[0];
    // At most a low and a high per column, with one column more allowed; the range's first and
    // last samples are kept.
    EXPECT_LE(points.size(), 2U * 51);
    // Samples 505 and 515 share a column: its high then its low, in time order.
    const TrendSegment spike{{kT0 + 505 * kPollCycleMs, 400.0}, {kT0 + 515 * kPollCycleMs, 1.0}};
    EXPECT_NE(std::search(points.begin(), points.end(), spike.begin(), spike.end()), points.end());
    EXPECT_EQ(points.front().timeMs, kT0);
    EXPECT_EQ(points.back().timeMs, to);
}

TEST(TrendSegments, BitsAreDrawnAsSteps) {
    TrendSamples samples;
    RegisterImage image = RunningImage();
    const std::uint16_t bits[] = {0, 0, 0, 1, 1, 0};
    // Bits 0, 0, 0, 1, 1, 0 at 0 to 15 s. A level's inner sample is dropped, and each change is
    // drawn as the old and new value at the change time, so 9 s and 15 s each appear twice.
    for (int i = 0; i < 6; ++i) {
        image.Registers[3] = bits[i];
        samples.Answer(AnswerFromImage(0, image, kT0 + i * kPollCycleMs));
    }
    // The level's inner sample at 3 s adds nothing to the line.
    const std::vector<TrendSegment> expected{{{kT0, 0},
                                              {kT0 + 6000, 0},
                                              {kT0 + 9000, 0},
                                              {kT0 + 9000, 1},
                                              {kT0 + 12000, 1},
                                              {kT0 + 15000, 1},
                                              {kT0 + 15000, 0}}};
    EXPECT_EQ(AllOf(samples, trend::kRunning), expected);
}

TEST(TrendNearest, TheSampleWithinACycleOfTheCursor) {
    TrendSamples samples;
    const RegisterImage image = RunningImage();
    samples.Answer(AnswerFromImage(1, image, kT0));
    samples.Answer(AnswerFromImage(1, image, kT0 + 3000));
    samples.Answer(AnswerFromImage(1, image, kT0 + 20000));
    struct Case {
        std::int64_t cursor;
        std::optional<std::int64_t> sample;
    } const cases[] = {
        {-3001, std::nullopt}, {-3000, 0},           {1400, 0},      {1600, 3000},
        {6000, 3000},          {6001, std::nullopt}, {17000, 20000}, {30000, std::nullopt},
    };
    // The nearest sample is returned only within one cycle, bounds included. 3000 ms before kT0
    // still reaches the sample at 0, 1400 is nearer 0 and 1600 nearer 3000, while 6001 and 30000
    // are too far from any.
    for (const Case& c : cases) {
        const std::optional<TrendSample> found = TrendNearest(samples, 1, kT0 + c.cursor);
        ASSERT_EQ(found.has_value(), c.sample.has_value()) << c.cursor;
        if (found) {
            EXPECT_EQ(found->timeMs, kT0 + *c.sample) << c.cursor;
        }
    }
    // Block 0 has no samples, so nothing is found.
    EXPECT_FALSE(TrendNearest(samples, 0, kT0));
}

TEST(TrendSamples, ADayAtThePollRateFillsEachBlocksRing) {
    TrendSamples samples;
    const RegisterImage image = RunningImage();
    // A day of cycles plus ten more fills each ring to kTrendBlockCapacity, and the kept samples
    // then span one cycle less than the history.
    const int day = static_cast<int>(kTrendHistoryMs / kPollCycleMs);
    FeedCycles(samples, image, kT0, day + 10);
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        const TrendBlockRing& ring = samples.Block(block);
        ASSERT_EQ(ring.size(), kTrendBlockCapacity);
        EXPECT_EQ(ring[ring.size() - 1].timeMs - ring[0].timeMs, kTrendHistoryMs - kPollCycleMs);
    }
}
