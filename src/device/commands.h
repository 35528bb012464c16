#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol_state.h"

// What a command asks of the window: whether to send the write request now, and the
// text for the command-code box, when it changes.
struct CommandResult {
    bool send = false;
    std::optional<std::string> codeText;
};

// Address 0 is the Modbus broadcast: every controller on the bus would obey a write to
// it and none would echo. A command addressed there is never sent.
inline constexpr std::uint8_t kBroadcastAddress = 0;

// Run/stop from the switch: "STOP" writes 1 to register 3, "RUN" writes 0; any other
// caption does nothing. The command is outstanding even when it is not sent
// (communication off, broadcast address), so the time-out ends it.
CommandResult RunStopCommand(ProtocolState& state, std::string_view caption, bool communicationOn,
                             std::uint8_t address);

// New setpoint from the knob: its position, rounded half to even, to register 0.
CommandResult SetpointCommand(ProtocolState& state, double position, bool communicationOn,
                              std::uint8_t address);

// Once a refresh tick: gives up an unanswered command at the fourth tick. True when
// this tick gave one up.
bool WriteTimeoutStep(ProtocolState& state);
