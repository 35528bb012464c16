/*
 * Marks run/stop and setpoint writes as pending in the shared ProtocolState, reports whether each
 * goes out on the line, and ages a pending write step by step until it times out.
 */
#include "commands.h"

#include <cmath>
#include <cstdint>

#include "register_map.h"
#include "text_conv.h"

namespace {

// A pending write survives three calls of WriteTimeoutStep and is dropped on the fourth.
constexpr std::uint8_t kTimeoutTicks = 3;
// The codes the command-code box shows for a stop and a run command.
constexpr std::int32_t kStopCode = 1111;
constexpr std::int32_t kRunCode = 3333;

void MarkOutstanding(ProtocolState& state, std::uint8_t reg, std::uint16_t value) {
    state.WritePending = 1;
    state.WriteRegister = reg;
    state.WriteValue = value;
}

// Round half to even, then keep the low 16 bits. Out-of-range and non-finite
// positions are reduced without undefined conversions.
std::uint16_t RoundedLow16(double position) {
    if (!std::isfinite(position)) {
        return 0;
    }
    const double rounded = std::nearbyint(position);
    const double wrapped = std::fmod(rounded, 65536.0);
    // fmod keeps the sign, so -1.0 wraps to 65535, and 70000.4 rounds to 70000 and wraps to 4464.
    const double positive = wrapped < 0 ? wrapped + 65536.0 : wrapped;
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(positive) & 0xFFFFu);
}

bool GoesOut(bool communicationOn, std::uint8_t address) {
    // The broadcast address never counts as going out, even with communication on.
    return communicationOn && address != kBroadcastAddress;
}

} // namespace

CommandResult RunStopCommand(ProtocolState& state, std::string_view caption, bool communicationOn,
                             std::uint8_t address) {
    std::int32_t code = 0;
    if (caption == "STOP") {
        MarkOutstanding(state, regmap::kRunState.reg, regmap::kStopValue);
        code = kStopCode;
    } else if (caption == "RUN") {
        MarkOutstanding(state, regmap::kRunState.reg, regmap::kRunValue);
        code = kRunCode;
    } else {
        // Any other caption leaves the state untouched and returns an empty result.
        return {};
    }
    return {GoesOut(communicationOn, address), LeftText(IntToText(code), 7)};
}

CommandResult SetpointCommand(ProtocolState& state, double position, bool communicationOn,
                              std::uint8_t address) {
    MarkOutstanding(state, regmap::kSetpoint.reg, RoundedLow16(position));
    return {GoesOut(communicationOn, address), std::nullopt};
}

bool WriteTimeoutStep(ProtocolState& state) {
    // With nothing pending the counter is reset, so the next write starts counting from zero.
    if (state.WritePending != 1) {
        state.WritePendingTicks = 0;
        return false;
    }
    state.WritePendingTicks = static_cast<std::uint8_t>(state.WritePendingTicks + 1);
    if (state.WritePendingTicks <= kTimeoutTicks) {
        return false;
    }
    state.WritePending = 0;
    state.WritePendingTicks = 0;
    return true;
}
