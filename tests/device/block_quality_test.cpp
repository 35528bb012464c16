// Answer times and line changes against each block's quality at given moments.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "block_quality.h"

namespace {

// One thing the panel hears at a steady time in ms: a good answer for a block, or a
// change of the line.
struct Heard {
    std::int64_t ms;
    int block; // -1 for a line change
    LineChange change;
};

Heard AnswerOf(int block, std::int64_t ms) {
    return {ms, block, LineChange::PortOpened};
}
Heard Change(LineChange change, std::int64_t ms) {
    return {ms, -1, change};
}

// What each block reads as at a moment: one letter a block, N no data, G good, S stale.
struct Look {
    std::int64_t ms;
    std::string blocks;
};

char Letter(Quality quality) {
    switch (quality) {
    case Quality::NoData:
        return 'N';
    case Quality::Good:
        return 'G';
    case Quality::Stale:
        return 'S';
    }
    return '?';
}

std::string Blocks(const BlockQuality& quality, std::int64_t ms) {
    std::string letters;
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        letters += Letter(quality.Of(block, FromSteadyMs(ms)));
    }
    return letters;
}

// The three blocks answered one second apart, as the panel polls.
std::vector<Heard> Cycle(std::int64_t startMs) {
    return {AnswerOf(0, startMs), AnswerOf(1, startMs + 1000), AnswerOf(2, startMs + 2000)};
}

std::vector<Heard> Join(std::initializer_list<std::vector<Heard>> parts) {
    std::vector<Heard> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

void Hear(BlockQuality& quality, const Heard& heard) {
    if (heard.block < 0) {
        quality.LineChanged(heard.change, FromSteadyMs(heard.ms), {});
    } else {
        quality.Answer({static_cast<std::uint8_t>(heard.block), FromSteadyMs(heard.ms), {}});
    }
}

struct Case {
    const char* what;
    std::vector<Heard> heard;
    std::vector<Look> looks;
};

} // namespace

TEST(BlockQualityTest, AnswersAndLineChangesToQuality) {
    const Case cases[] = {
        {"no block ever answered", {}, {{0, "NNN"}, {1'000'000, "NNN"}}},
        {"the 6 s boundary on both sides, block by block",
         Cycle(1000),
         {{1000, "GNN"},
          {7000, "GGG"},
          {7001, "SGG"},
          {8000, "SGG"},
          {8001, "SSG"},
          {9000, "SSG"},
          {9001, "SSS"}}},
        {"each answer renews its block only",
         Join({Cycle(1000), {AnswerOf(1, 6000)}}),
         {{11'000, "SGS"}, {12'000, "SGS"}, {12'001, "SSS"}}},
        {"a block that never answered stays without data beside good ones",
         {AnswerOf(0, 0), AnswerOf(2, 2000)},
         {{2000, "GNG"}, {100'000, "SNS"}}},
        {"polling off makes every answered block stale at once",
         Join({Cycle(1000), {Change(LineChange::PollingOff, 3500)}}),
         {{3499, "GGG"}, {3500, "SSS"}}},
        {"polling on again: stale until each block answers",
         Join({Cycle(1000),
               {Change(LineChange::PollingOff, 3500), Change(LineChange::PollingOn, 4000),
                AnswerOf(0, 4100), AnswerOf(1, 5100)}}),
         {{4000, "SSS"}, {4100, "GSS"}, {5100, "GGS"}}},
        {"polling off before any answer: still no data",
         {Change(LineChange::PollingOff, 100)},
         {{100, "NNN"}}},
        {"an answer still on its way when polling went off leaves its block stale",
         Join({Cycle(1000),
               {Change(LineChange::PollingOff, 3500), AnswerOf(0, 3600),
                Change(LineChange::PollingOn, 5000)}}),
         {{3600, "SSS"}, {5000, "SSS"}}},
        {"the port lost, then reopened: stale until each block answers",
         Join({Cycle(1000),
               {Change(LineChange::DeviceLost, 3500), Change(LineChange::PortReopened, 6000),
                AnswerOf(2, 6100)}}),
         {{3500, "SSS"}, {6000, "SSS"}, {6100, "SSG"}, {12'100, "SSG"}, {12'101, "SSS"}}},
        {"an answer handled after the loss of the port leaves its block stale",
         Join({Cycle(1000), {Change(LineChange::DeviceLost, 3500), AnswerOf(1, 3501)}}),
         {{3501, "SSS"}}},
        {"the port closed and opened again: stale until each block answers",
         Join({Cycle(1000),
               {Change(LineChange::PortClosed, 3100), Change(LineChange::PortOpened, 3200),
                AnswerOf(1, 4000)}}),
         {{3100, "SSS"}, {3200, "SSS"}, {4000, "SGS"}}},
        {"opening the port or switching polling on changes nothing by itself",
         Join({Cycle(1000),
               {Change(LineChange::PortOpened, 3100), Change(LineChange::PollingOn, 3200)}}),
         {{3200, "GGG"}, {9001, "SSS"}}},
    };
    for (const Case& c : cases) {
        BlockQuality quality;
        auto next = c.heard.begin();
        // Each look sees what was heard up to and at its moment.
        for (const Look& look : c.looks) {
            for (; next != c.heard.end() && next->ms <= look.ms; ++next) {
                Hear(quality, *next);
            }
            EXPECT_EQ(Blocks(quality, look.ms), look.blocks) << c.what << ", at " << look.ms;
        }
    }
}

// The last good answer is what the views show beside a stale value: a stop of the line
// keeps it, an answer in a stop still counts as the last one heard.
TEST(BlockQualityTest, LastGoodAnswerOutlivesStops) {
    BlockQuality quality;
    EXPECT_FALSE(quality.LastGood(0));
    quality.Answer({0, FromSteadyMs(1000), {}});
    quality.LineChanged(LineChange::PollingOff, FromSteadyMs(1500), {});
    EXPECT_EQ(quality.LastGood(0), FromSteadyMs(1000));
    quality.Answer({0, FromSteadyMs(1600), {}});
    quality.LineChanged(LineChange::PortClosed, FromSteadyMs(2000), {});
    EXPECT_EQ(quality.LastGood(0), FromSteadyMs(1600));
    EXPECT_FALSE(quality.LastGood(1));
    EXPECT_FALSE(quality.LastGood(2));
}

TEST(BlockQualityTest, AQuantityHasItsBlocksQuality) {
    BlockQuality quality;
    quality.Answer({2, FromSteadyMs(0), {}});
    EXPECT_EQ(quality.Of(regmap::kVoltage, FromSteadyMs(0)), Quality::Good);
    EXPECT_EQ(quality.Of(regmap::kTemperature, FromSteadyMs(0)), Quality::NoData);
    EXPECT_EQ(quality.Of(regmap::kVoltage, FromSteadyMs(6001)), Quality::Stale);
}
