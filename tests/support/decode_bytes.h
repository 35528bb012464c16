#pragma once

// The decoder as the panel drives it: the delivery judged on the state the decoder is
// about to see (no request known, which the decoder's outcome does not depend on), then
// the verdict acted on.
#include <span>

#include "decoder.h"
#include "line_classify.h"

inline DeliveryResult DecodeBytes(ProtocolState& state, RegisterImage& image,
                                  const std::uint8_t* buffer, std::uint16_t length) {
    const LineEntry verdict =
        ClassifyDelivery({}, std::span<const std::uint8_t>(buffer, length), state, nullptr, false);
    return DecodeDelivery(state, image, verdict);
}
