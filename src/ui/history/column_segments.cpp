/*
 * Turns one block's column summaries into the line segments of a trend series. Each column with
 * answers adds its low and high values at the column's middle. A gap of kTrendGapMs or more since
 * the end of the last answered column starts a new segment.
 */
#include "column_segments.h"

#include <cmath>

namespace {

std::pair<double, double> LowHigh(const BlockSummary& column, const TrendSeries& series) {
    const RegisterSummary& r = column.Of(*series.quantity);
    // For a bit series, low is whether the bit is set in the summary's lo, and high is whether it
    // is set in hi.
    if (series.bit >= 0) {
        const auto bit = static_cast<std::uint8_t>(series.bit);
        return {BitSet(r.lo, bit) ? 1.0 : 0.0, BitSet(r.hi, bit) ? 1.0 : 0.0};
    }
    return {series.quantity->Scaled(r.lo), series.quantity->Scaled(r.hi)};
}

} // namespace

std::vector<TrendSegment> ColumnSegments(const HistoryColumns& columns, const TrendSeries& series) {
    const std::vector<BlockSummary>& block = columns.blocks.at(series.block());
    std::vector<TrendSegment> segments;
    std::int64_t lastMs = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i].count == 0) {
            continue;
        }
        const std::int64_t startMs = columns.ColumnStart(i);
        const std::int64_t middleMs = (startMs + columns.ColumnStart(i + 1)) / 2;
        // lastMs is the end of the last answered column, so skipped empty columns count toward the
        // gap. A column that starts exactly kTrendGapMs after that end begins a new segment.
        if (segments.empty() || startMs - lastMs >= kTrendGapMs) {
            segments.emplace_back();
        }
        TrendSegment& segment = segments.back();
        auto [low, high] = LowHigh(block[i], series);
        // The end nearer to where the line comes from is drawn first.
        if (!segment.empty() &&
            std::abs(segment.back().value - high) < std::abs(segment.back().value - low)) {
            std::swap(low, high);
        }
        segment.push_back({middleMs, low});
        // A column whose low and high agree adds one point, not two equal ones.
        if (high != low) {
            segment.push_back({middleMs, high});
        }
        lastMs = columns.ColumnStart(i + 1);
    }
    return segments;
}
