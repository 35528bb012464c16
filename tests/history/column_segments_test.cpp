// Lines drawn from the store's columns: a stroke from lowest to highest in each column,
// joined column to column, broken only where the answers stopped for longer than a gap.
#include <gtest/gtest.h>

#include "column_segments.h"
#include "store_fixture.h"

namespace {

// Columns of `widthMs` from kT0; each entry the voltage register's values in that column
// (none: no answers), and the alarm register's AND and OR.
HistoryColumns Columns(std::int64_t widthMs,
                       const std::vector<std::vector<std::uint16_t>>& voltages,
                       std::uint16_t alarmsAnd = 0, std::uint16_t alarmsOr = 0) {
    HistoryColumns columns;
    columns.fromMs = kT0;
    columns.toMs = kT0 + widthMs * static_cast<std::int64_t>(voltages.size());
    for (auto& block : columns.blocks) {
        block.resize(voltages.size());
    }
    for (std::size_t i = 0; i < voltages.size(); ++i) {
        for (const std::uint16_t v : voltages[i]) {
            HistoryRegisters block2{};
            block2[3] = v;
            columns.blocks[2][i].Take(2, block2);
            HistoryRegisters block1{};
            block1[3] = columns.blocks[1][i].count == 0 ? alarmsAnd : alarmsOr;
            columns.blocks[1][i].Take(1, block1);
        }
    }
    return columns;
}

std::int64_t Middle(std::int64_t widthMs, int column) {
    return kT0 + widthMs * column + widthMs / 2;
}

} // namespace

TEST(ColumnSegments, ValuesStrokeFromTheNearerEndAndBreakAtGaps) {
    const std::int64_t m = kMinuteMs;
    const HistoryColumns columns = Columns(m, {{2300}, {2300, 2320}, {2290, 2310}, {}, {2305}});
    EXPECT_EQ(ColumnSegments(columns, trend::kVoltage),
              (std::vector<TrendSegment>{{{Middle(m, 0), 230.0},
                                          {Middle(m, 1), 230.0},
                                          {Middle(m, 1), 232.0},
                                          {Middle(m, 2), 231.0},
                                          {Middle(m, 2), 229.0}},
                                         {{Middle(m, 4), 230.5}}}));
}

TEST(ColumnSegments, ABitStrokesFromEverClearToEverSet) {
    const std::int64_t h = kHourMs;
    const HistoryColumns columns = Columns(h, {{1, 1}, {1, 1}}, 0x0000, 0x0010);
    EXPECT_EQ(
        ColumnSegments(columns, trend::Alarm(regmap::kAlarmBits[4])),
        (std::vector<TrendSegment>{
            {{Middle(h, 0), 0.0}, {Middle(h, 0), 1.0}, {Middle(h, 1), 1.0}, {Middle(h, 1), 0.0}}}));
    EXPECT_EQ(ColumnSegments(columns, trend::Alarm(regmap::kAlarmBits[0])),
              (std::vector<TrendSegment>{{{Middle(h, 0), 0.0}, {Middle(h, 1), 0.0}}}));
}

// Columns narrower than a poll cycle: most hold no answer of a block, and that is no gap.
TEST(ColumnSegments, EmptyColumnsShorterThanAGapJoin) {
    const std::int64_t w = 2'000;
    const HistoryColumns columns =
        Columns(w, {{2300}, {}, {2301}, {}, {}, {2302}, {}, {}, {}, {2303}});
    const std::vector<TrendSegment> segments = ColumnSegments(columns, trend::kVoltage);
    ASSERT_EQ(segments.size(), 2U);
    EXPECT_EQ(segments[0].size(), 3U) << "2 s and 4 s without answers join";
    EXPECT_EQ(segments[1], (TrendSegment{{Middle(w, 9), 230.3}})) << "6 s break";
}
