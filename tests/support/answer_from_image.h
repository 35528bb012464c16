#pragma once

// A good answer of one block carrying the registers of an image, at a steady time given
// in milliseconds, as the panel hands it to its listeners.
#include <cstdint>

#include "panel_events.h"
#include "register_image.h"

inline BlockAnswer AnswerFromImage(std::uint8_t block, const RegisterImage& image,
                                   std::int64_t steadyMs) {
    BlockAnswer answer{block, FromSteadyMs(steadyMs), {}};
    for (std::uint8_t i = 0; i < kBlockRegisterCount; ++i) {
        answer.registers[i] = image[FirstRegisterOf(block) + i];
    }
    return answer;
}
