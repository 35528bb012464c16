#include "trend_series.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

std::size_t SlotOf(const TrendSeries& series) {
    const std::span<const std::uint8_t> regs = TrendRegisters(series.block);
    const auto found = std::find(regs.begin(), regs.end(), series.reg);
    if (found == regs.end()) {
        throw std::invalid_argument("register not kept for the trends");
    }
    return static_cast<std::size_t>(found - regs.begin());
}

// The samples that fall into one slice of the time range, reduced as they come.
struct Column {
    TrendPoint first, last, low, high;
    std::size_t count = 0;

    void Take(const TrendPoint& p) {
        if (count == 0) {
            first = low = high = p;
        }
        low = p.value < low.value ? p : low;
        high = p.value > high.value ? p : high;
        last = p;
        ++count;
    }

    void AppendTo(TrendSegment& segment) const {
        if (count == 0) {
            return;
        }
        if (count <= 2) {
            segment.push_back(first);
            if (count == 2) {
                segment.push_back(last);
            }
            return;
        }
        const bool lowFirst = low.timeMs <= high.timeMs;
        segment.push_back(lowFirst ? low : high);
        if (!(low == high)) {
            segment.push_back(lowFirst ? high : low);
        }
    }
};

// A bit's change shows as a vertical step at the sample that brought it.
TrendSegment Steps(const TrendSegment& points) {
    TrendSegment steps;
    steps.reserve(points.size() * 2);
    for (const TrendPoint& p : points) {
        if (!steps.empty() && steps.back().value != p.value) {
            steps.push_back({p.timeMs, steps.back().value});
        }
        steps.push_back(p);
    }
    return steps;
}

// The samples drawn for a range: those inside it, and the neighbour beyond each end
// when the line runs on across that end.
std::pair<std::size_t, std::size_t> Span(const TrendBlockRing& ring, std::int64_t fromMs,
                                         std::int64_t toMs) {
    std::size_t begin = ring.FirstAtOrAfter(fromMs);
    std::size_t end = ring.FirstAtOrAfter(toMs + 1);
    if (begin > 0 && begin < ring.size() && !ring[begin].startsSegment) {
        --begin;
    }
    if (end > 0 && end < ring.size() && !ring[end].startsSegment) {
        ++end;
    }
    return {begin, end};
}

} // namespace

double TrendValue(const TrendSeries& series, const TrendSample& sample) {
    const std::uint16_t raw = sample.registers[SlotOf(series)];
    if (series.bit >= 0) {
        return (raw >> series.bit) & 1U;
    }
    return static_cast<double>(raw) / series.divisor;
}

std::vector<TrendSegment> TrendSegments(const TrendSamples& samples, const TrendSeries& series,
                                        std::int64_t fromMs, std::int64_t toMs, int columns) {
    const TrendBlockRing& ring = samples.Block(series.block);
    const auto [begin, end] = Span(ring, fromMs, toMs);
    const std::int64_t width = std::max<std::int64_t>(toMs - fromMs, 1);
    const std::int64_t slices = std::max(columns, 1);
    std::vector<TrendSegment> segments;
    Column column;
    std::int64_t columnIndex = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const TrendSample sample = ring[i];
        const std::int64_t index =
            std::clamp<std::int64_t>((sample.timeMs - fromMs) * slices / width, -1, slices);
        const bool newSegment = sample.startsSegment || i == begin;
        if (newSegment || index != columnIndex) {
            if (!segments.empty()) {
                column.AppendTo(segments.back());
            }
            column = {};
            columnIndex = index;
        }
        if (newSegment) {
            segments.emplace_back();
        }
        column.Take({sample.timeMs, TrendValue(series, sample)});
    }
    if (!segments.empty()) {
        column.AppendTo(segments.back());
    }
    if (series.bit >= 0) {
        std::transform(segments.begin(), segments.end(), segments.begin(), Steps);
    }
    return segments;
}

std::optional<TrendSample> TrendNearest(const TrendSamples& samples, std::uint8_t block,
                                        std::int64_t timeMs) {
    const TrendBlockRing& ring = samples.Block(block);
    const std::size_t after = ring.FirstAtOrAfter(timeMs);
    std::optional<TrendSample> nearest;
    if (after < ring.size()) {
        nearest = ring[after];
    }
    if (after > 0 && (!nearest || timeMs - ring[after - 1].timeMs < nearest->timeMs - timeMs)) {
        nearest = ring[after - 1];
    }
    if (nearest && std::abs(nearest->timeMs - timeMs) > kTrendPollCycleMs) {
        return std::nullopt;
    }
    return nearest;
}
