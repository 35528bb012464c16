#pragma once

#include <cstdint>
#include <span>

#include "line_entry.h"
#include "protocol_state.h"

// The bytes of a request the panel hands to the serial line, decoded.
LineEntry DescribeRequest(LineClock::time_point time, std::span<const std::uint8_t> frame,
                          bool sent, bool portOpen);

// What one delivery is, judged as the decoder judges it (`before` is the protocol state
// the decoder is about to see), in more detail than the decoder needs. `lastRequest` is
// the last request that went out, if any; `awaiting` says it has had no delivery yet.
LineEntry ClassifyDelivery(LineClock::time_point time, std::span<const std::uint8_t> bytes,
                           const ProtocolState& before, const LineEntry* lastRequest,
                           bool awaiting);
