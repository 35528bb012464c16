#pragma once

#include <cstdint>
#include <optional>

#include "protocol_state.h"
#include "register_map.h"

// What one poll tick asks of the window.
struct PollTickResult {
    LampChange lamp = LampChange::Keep;
    std::optional<std::uint8_t> requestStart; // first register of the block to read
};

// One tick of the once-a-second poll cycle: move on after a stored answer, then
// either hold (communication off, or a command outstanding) or ask for the block.
PollTickResult PollTick(ProtocolState& state, bool communicationOn);
