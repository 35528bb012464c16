#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "register_map.h"

// The alarms the panel keeps: one for each alarm bit of the controller, in bit order, and
// one of the panel's own for a line that stopped answering.
using AlarmId = std::uint8_t;

inline constexpr std::size_t kBitAlarmCount = regmap::kAlarmBits.size();
inline constexpr AlarmId kCommunicationLost = static_cast<AlarmId>(kBitAlarmCount);
inline constexpr std::size_t kAlarmCount = kBitAlarmCount + 1;
// Entries that belong to no alarm.
inline constexpr AlarmId kNoAlarm = 0xFF;

struct AlarmInfo {
    std::string_view key;  // for machines: stored rows, exported columns, topics
    std::string_view name; // for people, in English, as the lamps are labelled
};

// Throws std::out_of_range for an id that names no alarm.
const AlarmInfo& AlarmOf(AlarmId id);
// The id of the alarm with this key, or kNoAlarm.
AlarmId AlarmWithKey(std::string_view key);

// The register bits the bit alarms follow, all in one mask.
inline constexpr std::uint16_t kAlarmBitMask = [] {
    std::uint16_t mask = 0;
    for (const NamedBit& bit : regmap::kAlarmBits) {
        mask = static_cast<std::uint16_t>(mask | (1U << bit.bit));
    }
    return mask;
}();
