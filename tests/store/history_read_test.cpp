// What the store gives back for drawing, from which rows, and what it lets go of as
// rows age past their retention.
#include <atomic>
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace {

// Each test writes through Record into a store file under its own scratch folder, then opens a
// reader on the same path.
class StoreReading : public ::testing::Test {
protected:
    // One answer of each block every 30 s from fromMs up to toMs, except in the gaps.
    void Record(std::int64_t fromMs, std::int64_t toMs,
                std::vector<std::pair<std::int64_t, std::int64_t>> gaps = {}) {
        // The writer is local, so it is gone before Record returns and before any reader the test
        // opens on path_.
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        for (std::int64_t t = fromMs; t < toMs; t += 30'000) {
            // A gap is half open: a time equal to its start is skipped, and a time equal to its
            // end is recorded.
            const bool inGap = std::any_of(gaps.begin(), gaps.end(), [t](auto gap) {
                return t >= gap.first && t < gap.second;
            });
            // Block b answers b seconds after t, so in each 30 s step block 0 is at t, block 1 at
            // t + 1 s, and so on; a time inside a gap skips every block.
            for (std::uint8_t block = 0; block < kBlockCount && !inGap; ++block) {
                writer.Record(Answer(t + block * 1'000, block, 1));
            }
        }
    }

    ScratchDir dir_;
    std::string path_ = dir_ / "history.sqlite";
};

// One flag per column of the block: true where that column's summary counted at least one answer.
std::vector<bool> Filled(const HistoryColumns& columns, std::uint8_t block) {
    std::vector<bool> filled;
    for (const BlockSummary& column : columns.blocks.at(block)) {
        filled.push_back(column.count > 0);
    }
    return filled;
}

} // namespace

TEST_F(StoreReading, EachSpanIsDrawnFromTheCoarsestRowsThatFitAColumn) {
    Record(kT0, kT0 + 2 * kDayMs);
    HistoryReader reader(path_);
    const std::int64_t line = reader.FindLine(kLine).value();
    // A column is span / columns wide. An hour over 1000 columns is 3.6 s each and takes answers.
    // A day over 1000 is 86.4 s and takes minutes. 720 h over 700 is just over an hour and takes
    // hours. A span that starts before the first answer kept takes minutes, though its columns are
    // 3.6 s.
    const struct {
        const char* name;
        std::int64_t fromMs;
        std::int64_t spanMs;
        int columns;
        HistoryTier tier;
    } cases[] = {
        {"an hour", kT0 + kDayMs, kHourMs, 1000, HistoryTier::Answers},
        {"an hour before the first answer kept", kT0 - kMinuteMs, kHourMs, 1000,
         HistoryTier::Minutes},
        {"a day", kT0, kDayMs, 1000, HistoryTier::Minutes},
        {"a column just under an hour", kT0, 700 * kHourMs - 1, 700, HistoryTier::Minutes},
        {"thirty days", kT0, 30 * kDayMs, 700, HistoryTier::Hours},
        {"a year", kT0, 365 * kDayMs, 1000, HistoryTier::Hours},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader.TierFor(line, c.fromMs, c.fromMs + c.spanMs, c.columns), c.tier) << c.name;
    }
}

TEST_F(StoreReading, GapsStayGapsAtEveryTier) {
    const std::int64_t day = kT0;
    Record(day, day + kDayMs,
           {{day + 10 * kMinuteMs, day + 20 * kMinuteMs}, {day + 5 * kHourMs, day + 8 * kHourMs}});
    HistoryReader reader(path_);
    const std::int64_t line = reader.FindLine(kLine).value();

    // These are thirty one-minute columns over the first half hour, and columns 10 to 19 fall in
    // the first gap.
    const HistoryColumns minutes = reader.Columns(line, day, day + 30 * kMinuteMs, 30);
    EXPECT_EQ(minutes.tier, HistoryTier::Minutes);
    std::vector<bool> expected(30, true);
    std::fill(expected.begin() + 10, expected.begin() + 20, false);
    EXPECT_EQ(Filled(minutes, 2), expected);

    const HistoryColumns hours = reader.Columns(line, day, day + kDayMs, 24);
    EXPECT_EQ(hours.tier, HistoryTier::Hours);
    expected.assign(24, true);
    std::fill(expected.begin() + 5, expected.begin() + 8, false);
    EXPECT_EQ(Filled(hours, 0), expected);
    // Block 1 answers every 30 s, which is 120 times an hour, and the ten-minute gap in the first
    // hour takes away 20 of them.
    EXPECT_EQ(hours.blocks[1][0].count, 120U - 20U);

    // Two minutes over 8 columns are 15 s each; block 1 answers at 1 s, 31 s, 61 s and 91 s, so
    // only columns 0, 2, 4 and 6 hold a row.
    const HistoryColumns answers = reader.Columns(line, day, day + 2 * kMinuteMs, 8);
    EXPECT_EQ(answers.tier, HistoryTier::Answers);
    EXPECT_EQ(Filled(answers, 1),
              (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(StoreReading, OldRowsGoInSmallStepsEachKindAfterItsOwnTime) {
    const std::int64_t now = kT0 + 6 * kDayMs;
    Record(kT0, now);
    {
        HistoryDb db(path_);
        const std::int64_t line = db.LineId(kLine);
        const auto oldestAnswer = [&] {
            SqliteStatement select(db.connection(), "SELECT min(time) FROM answers");
            select.Step();
            return select.Int(0);
        };
        HistoryRetention retention;
        retention.answersMs = kDayMs;
        // With answers kept for a day, one call removes only the oldest hour of them, and the line
        // keeps the same id afterwards.
        ASSERT_TRUE(db.RemoveOldChunk(retention, now));
        EXPECT_EQ(oldestAnswer(), kT0 + kHourMs) << "one transaction removes an hour of answers";
        EXPECT_EQ(line, db.LineId(kLine));
    }
    HistoryWriterConfig config = TestConfig(path_);
    config.nowMs = [now] { return now; };
    config.retention.answersMs = kDayMs;
    config.retention.summariesMs = 3 * kDayMs;
    HistoryWriter writer(config);
    // Removal goes a chunk at a time, so the test flushes until the oldest row kept lies within
    // the three days of summaries.
    const HistoryStatus status = FlushUntil(writer, [&](const HistoryStatus& s) {
        return s.oldestMs >= now - config.retention.summariesMs;
    });
    EXPECT_EQ(status.oldestMs, now - 3 * kDayMs);

    HistoryReader reader(path_);
    const std::int64_t line = reader.FindLine(kLine).value();
    const std::vector<HistoryAnswer> answers = StoredAnswers(path_, kLine);
    ASSERT_FALSE(answers.empty());
    // Six days were recorded, so the first answer left is block 0's, exactly a day before now.
    EXPECT_EQ(answers.front().timeMs, now - kDayMs);
    EXPECT_EQ(reader.Columns(line, kT0, now - 3 * kDayMs, 3).blocks[0],
              std::vector<BlockSummary>(3))
        << "hours older than three days";
    // The hour summaries three days back are still whole: 120 answers of block 0 in that day's
    // first hour.
    EXPECT_EQ(reader.Columns(line, now - 3 * kDayMs, now - 2 * kDayMs, 24).blocks[0][0].count,
              120U);
    // Two days back the answers are gone, but minute rows still serve an hour over 60 columns.
    EXPECT_EQ(reader.Columns(line, now - 2 * kDayMs, now - 2 * kDayMs + kHourMs, 60).tier,
              HistoryTier::Minutes);
}
