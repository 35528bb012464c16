/*
 * Turns each block's ring of kept samples into what a trend chart draws: lists of points per
 * unbroken segment, reduced to the chart's columns, and the sample nearest a cursor time. SlotOf
 * finds where a series' register sits among the block's kept registers. Span widens the ring's
 * index range by the neighbours that carry the line across each end. TrendSegments then walks that
 * range, folds each column's samples through Column, and starts a new segment only at a break wide
 * enough to leave a column empty. Bit series are finally redrawn as steps.
 */
#include "trend_series.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// The position of the series' quantity among its block's trend quantities, matched by id, is also
// its register slot in every sample, since the ring keeps registers in that order. A quantity the
// trends do not keep, such as the voltage gauge's top, throws invalid_argument.
std::size_t SlotOf(const TrendSeries& series) {
    const std::span<const Quantity> kept = TrendQuantities(series.block());
    const auto found = std::find_if(kept.begin(), kept.end(), [&series](const Quantity& q) {
        return q.id == series.quantity->id;
    });
    if (found == kept.end()) {
        throw std::invalid_argument("register not kept for the trends");
    }
    return static_cast<std::size_t>(found - kept.begin());
}

// The samples that fall into one slice of the time range, reduced as they come.
struct Column {
    // On equal values low and high keep the earlier sample, because the comparisons below are
    // strict.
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

    // One or two samples are appended as they are. With more, only the low and high go in, in time
    // order. For values 5, 9, 2, 6 at times 0 to 3 it appends 9 at 1, then 2 at 2.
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
        // The points compare time and value. They are equal when every value in the column was the
        // same, and then one point is enough.
        if (!(low == high)) {
            segment.push_back(lowFirst ? high : low);
        }
    }
};

// A bit's change shows as a vertical step at the sample that brought it. Inside a level
// only its ends are needed.
TrendSegment Steps(const TrendSegment& points) {
    // Interior points of a run of equal values are dropped, keeping each run's two ends. Before a
    // point whose value differs from the last kept one, a point with the old value at the new time
    // makes the vertical edge. For 0@10, 0@20, 0@30, 1@40 this gives 0@10, 0@30, 0@40, 1@40.
    TrendSegment steps;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TrendPoint& p = points[i];
        if (i > 0 && i + 1 < points.size() && points[i - 1].value == p.value &&
            points[i + 1].value == p.value) {
            continue;
        }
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
    // Searching for toMs + 1 makes the end exclusive while still including a sample exactly at
    // toMs. Each end widens by one only where the sample there continues the line from its
    // neighbour.
    std::size_t begin = ring.FirstAtOrAfter(fromMs);
    std::size_t end = ring.FirstAtOrAfter(toMs + 1);
    if (begin > 0 && begin < ring.size() && !ring.StartsSegmentAt(begin)) {
        --begin;
    }
    if (end > 0 && end < ring.size() && !ring.StartsSegmentAt(end)) {
        ++end;
    }
    return {begin, end};
}

double Scaled(const TrendSeries& series, std::uint16_t raw) {
    // A bit series reads 1.0 or 0.0. Any other series uses its quantity's own scaling.
    if (series.bit >= 0) {
        return BitSet(raw, static_cast<std::uint8_t>(series.bit)) ? 1.0 : 0.0;
    }
    return series.quantity->Scaled(raw);
}

} // namespace

double TrendValue(const TrendSeries& series, const TrendSample& sample) {
    // The slot is looked up by id on every call.
    return Scaled(series, sample.registers[SlotOf(series)]);
}

std::vector<TrendSegment> TrendSegments(const TrendSamples& samples, const TrendSeries& series,
                                        std::int64_t fromMs, std::int64_t toMs, int columns) {
    const TrendBlockRing& ring = samples.Block(series.block());
    const std::size_t slot = SlotOf(series);
    const auto [begin, end] = Span(ring, fromMs, toMs);
    // Both width and slice count are held at 1 or more, so the division below is defined even when
    // fromMs equals toMs or columns is zero or negative.
    const std::int64_t width = std::max<std::int64_t>(toMs - fromMs, 1);
    const std::int64_t slices = std::max(columns, 1);
    std::vector<TrendSegment> segments;
    Column column;
    std::int64_t columnIndex = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const std::int64_t timeMs = ring.TimeAt(i);
        // For 0 to 1000 ms and 10 columns, a sample at 250 falls in column 2. Neighbours outside
        // the range are clamped to -1 or to slices. Division truncates toward zero, so one at -30
        // still lands in column 0.
        const std::int64_t index =
            std::clamp<std::int64_t>((timeMs - fromMs) * slices / width, -1, slices);
        // A break shows where at least one column stays empty; one narrower than a column
        // cannot be seen at this range, and keeping it would only add segments.
        const bool newSegment = i == begin || (ring.StartsSegmentAt(i) && index - columnIndex > 1);
        // The finished column is flushed into the current last segment before a new segment is
        // added; in the other order it would land in the wrong segment.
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
        column.Take({timeMs, Scaled(series, ring.RegisterAt(i, slot))});
    }
    // The last column has no later sample to flush it.
    if (!segments.empty()) {
        column.AppendTo(segments.back());
    }
    if (series.bit >= 0) {
        // Steps runs on the already reduced points of each segment.
        std::transform(segments.begin(), segments.end(), segments.begin(), Steps);
    }
    return segments;
}

std::optional<TrendSample> TrendNearest(const TrendSamples& samples, std::uint8_t block,
                                        std::int64_t timeMs) {
    const TrendBlockRing& ring = samples.Block(block);
    // Only the sample at or after timeMs and the one just before it can be nearest.
    const std::size_t after = ring.FirstAtOrAfter(timeMs);
    std::optional<TrendSample> nearest;
    if (after < ring.size()) {
        nearest = ring[after];
    }
    // On equal distance the later sample wins, because the comparison is strict. For samples at
    // 1000 and 1400 and timeMs 1200, it returns the one at 1400.
    if (after > 0 && (!nearest || timeMs - ring[after - 1].timeMs < nearest->timeMs - timeMs)) {
        nearest = ring[after - 1];
    }
    // An empty ring gives no sample, and so does a nearest sample more than a poll cycle away.
    if (nearest && std::abs(nearest->timeMs - timeMs) > kPollCycleMs) {
        return std::nullopt;
    }
    return nearest;
}
