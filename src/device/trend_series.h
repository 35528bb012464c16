#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "trend_samples.h"

// One plotted quantity: a register of a block, scaled as the refresh scales it, or one
// bit of a register (0 or 1).
struct TrendSeries {
    std::uint8_t block = 0;
    std::uint8_t reg = 0;
    std::uint16_t divisor = 1;
    std::int8_t bit = -1; // -1: the register's scaled value
    std::uint8_t decimals = 0;
};

namespace trend {
inline constexpr TrendSeries kTemperature{1, 12, 1, -1, 0};
inline constexpr TrendSeries kInputQuantity{1, 10, 10, -1, 1};
inline constexpr TrendSeries kOutputQuantity{1, 11, 10, -1, 1};
inline constexpr TrendSeries kSetpoint{0, 0, 100, -1, 2};
inline constexpr TrendSeries kCurrentR{2, 20, 10, -1, 1};
inline constexpr TrendSeries kCurrentS{2, 21, 10, -1, 1};
inline constexpr TrendSeries kCurrentT{2, 22, 10, -1, 1};
inline constexpr TrendSeries kVoltage{2, 23, 10, -1, 1};
inline constexpr TrendSeries kRunning{0, 3, 1, 0, 0};
// Alarm bits 0 to 8 of register 13.
constexpr TrendSeries Alarm(std::int8_t bit) {
    return {1, 13, 1, bit, 0};
}
} // namespace trend

double TrendValue(const TrendSeries& series, const TrendSample& sample);

struct TrendPoint {
    std::int64_t timeMs = 0;
    double value = 0;
    bool operator==(const TrendPoint&) const = default;
};
using TrendSegment = std::vector<TrendPoint>;

// The series' points from fromMs to toMs, one beyond each end where its line goes on,
// split where the line breaks. Where a segment has more than two samples in one of
// `columns` equal slices of the time range, only the slice's lowest and highest are
// kept, in time order, so spikes survive. Bits are drawn as steps: a change shows at
// the time of the sample that brought it.
std::vector<TrendSegment> TrendSegments(const TrendSamples& samples, const TrendSeries& series,
                                        std::int64_t fromMs, std::int64_t toMs, int columns);

// The block's sample nearest to timeMs, if one lies within a poll cycle of it.
std::optional<TrendSample> TrendNearest(const TrendSamples& samples, std::uint8_t block,
                                        std::int64_t timeMs);
