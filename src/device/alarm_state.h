#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The four states of an alarm as the alarm-management standards (ISA-18.2, IEC 62682)
// name them. An alarm leaves Normal when it rises, and comes back to it only once it has
// both cleared and been acknowledged, in either order.
enum class AlarmState : std::uint8_t {
    Normal,
    ActiveUnacknowledged,
    ActiveAcknowledged,
    ClearedUnacknowledged,
};

constexpr bool IsActive(AlarmState state) {
    return state == AlarmState::ActiveUnacknowledged || state == AlarmState::ActiveAcknowledged;
}

constexpr bool IsUnacknowledged(AlarmState state) {
    return state == AlarmState::ActiveUnacknowledged || state == AlarmState::ClearedUnacknowledged;
}

// A rise asks for a new acknowledgement, whatever was acknowledged before.
constexpr AlarmState AfterRise(AlarmState) {
    return AlarmState::ActiveUnacknowledged;
}

constexpr AlarmState AfterClear(AlarmState state) {
    return IsUnacknowledged(state) ? AlarmState::ClearedUnacknowledged : AlarmState::Normal;
}

constexpr AlarmState AfterAcknowledge(AlarmState state) {
    return IsActive(state) ? AlarmState::ActiveAcknowledged : AlarmState::Normal;
}

// For machines: "normal", "active_unacknowledged", "active_acknowledged",
// "cleared_unacknowledged".
constexpr std::string_view KeyOf(AlarmState state) {
    switch (state) {
    case AlarmState::ActiveUnacknowledged:
        return "active_unacknowledged";
    case AlarmState::ActiveAcknowledged:
        return "active_acknowledged";
    case AlarmState::ClearedUnacknowledged:
        return "cleared_unacknowledged";
    case AlarmState::Normal:
        break;
    }
    return "normal";
}

constexpr std::optional<AlarmState> StateWithKey(std::string_view key) {
    for (const AlarmState state :
         {AlarmState::Normal, AlarmState::ActiveUnacknowledged, AlarmState::ActiveAcknowledged,
          AlarmState::ClearedUnacknowledged}) {
        if (KeyOf(state) == key) {
            return state;
        }
    }
    return std::nullopt;
}
