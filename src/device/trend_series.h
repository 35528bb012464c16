#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "register_map.h"
#include "trend_samples.h"

// One plotted quantity: a value register, scaled as the panel shows it, or one bit of a
// bit register (0 or 1).
struct TrendSeries {
    const Quantity* quantity = nullptr;
    std::int8_t bit = -1; // -1: the register's scaled value

    constexpr std::uint8_t block() const { return quantity->block(); }
    constexpr std::uint8_t decimals() const { return bit >= 0 ? 0 : quantity->decimals; }
};

namespace trend {
inline constexpr TrendSeries kTemperature{&regmap::kTemperature};
inline constexpr TrendSeries kInputQuantity{&regmap::kInput};
inline constexpr TrendSeries kOutputQuantity{&regmap::kOutput};
inline constexpr TrendSeries kSetpoint{&regmap::kSetpoint};
inline constexpr TrendSeries kCurrentR{&regmap::kCurrentR};
inline constexpr TrendSeries kCurrentS{&regmap::kCurrentS};
inline constexpr TrendSeries kCurrentT{&regmap::kCurrentT};
inline constexpr TrendSeries kVoltage{&regmap::kVoltage};
inline constexpr TrendSeries kRunning{&regmap::kRunState,
                                      static_cast<std::int8_t>(regmap::kRunning.bit)};
constexpr TrendSeries Alarm(const NamedBit& bit) {
    return {&regmap::kAlarms, static_cast<std::int8_t>(bit.bit)};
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
// split where the line breaks across at least one of `columns` equal slices of the time
// range that holds no sample: a break inside one slice is drawn within it, so there are
// never more segments than half the columns. Where a segment has more than two samples
// in one slice, only the slice's lowest and highest are kept, in time order, so spikes
// survive. Bits are drawn as steps: a change shows at
// the time of the sample that brought it.
std::vector<TrendSegment> TrendSegments(const TrendSamples& samples, const TrendSeries& series,
                                        std::int64_t fromMs, std::int64_t toMs, int columns);

// The block's sample nearest to timeMs, if one lies within a poll cycle of it.
std::optional<TrendSample> TrendNearest(const TrendSamples& samples, std::uint8_t block,
                                        std::int64_t timeMs);
