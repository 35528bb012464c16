#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "line_entry.h"
#include "protocol_state.h"
#include "register_image.h"
#include "register_map.h"

// What one delivery from the serial line asks of the window.
struct DeliveryResult {
    LampChange lamp = LampChange::Keep;
    std::optional<std::uint8_t> storedBlock; // set when a good block answer was stored
    // The stored answer's ten registers, as the controller sent them.
    std::array<std::uint16_t, kBlockRegisterCount> registers{};
};

// Acts on the verdict on one delivery: the echo of an outstanding command ends the wait;
// a whole block answer whose CRC holds is stored as the block PollPhase names; anything
// else darkens the link lamp.
DeliveryResult DecodeDelivery(ProtocolState& state, RegisterImage& image, const LineEntry& verdict);

// The text of the complete-poll-cycle counter: decimal, at most seven characters.
std::string CycleCountText(std::int32_t cycles);
