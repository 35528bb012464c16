#pragma once

#include <cstdint>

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
