#include "decoder.h"

#include <algorithm>

#include "text_conv.h"

namespace {

std::uint16_t WordAt(const std::array<std::uint8_t, 255>& rx, std::size_t offset) {
    return static_cast<std::uint16_t>(rx[offset] << 8 | rx[offset + 1]);
}

// The block's ten registers from the answer; the image keeps those the panel shows.
DeliveryResult Store(const std::array<std::uint8_t, 255>& rx, std::uint8_t block,
                     RegisterImage& image) {
    DeliveryResult result{LampChange::Light, block, {}};
    for (std::uint8_t i = 0; i < kBlockRegisterCount; ++i) {
        result.registers[i] = WordAt(rx, kBlockAnswerHeaderBytes + 2U * i);
    }
    for (const Quantity& kept : BlockQuantities(block)) {
        image.Registers[kept.reg] = result.registers[kept.reg - FirstRegisterOf(block)];
    }
    return result;
}

// The verdict was reached on the state the decoder sees now: a command outstanding makes
// any delivery its echo; otherwise only a whole block answer whose CRC holds is stored.
DeliveryResult Act(ProtocolState& state, RegisterImage& image, const LineEntry& verdict) {
    if (state.WritePending == 1) {
        state.WritePending = 0;
        return {};
    }
    if (!Stores(verdict)) {
        return {LampChange::Darken, std::nullopt, {}};
    }
    const DeliveryResult result = Store(state.RxBuffer, state.PollPhase, image);
    state.ResponseReceived = 1;
    return result;
}

} // namespace

DeliveryResult DecodeDelivery(ProtocolState& state, RegisterImage& image,
                              const LineEntry& verdict) {
    const std::size_t taken = std::min(verdict.bytes.size(), state.RxBuffer.size());
    std::copy_n(verdict.bytes.begin(), taken, state.RxBuffer.begin());
    const DeliveryResult result = Act(state, image, verdict);
    state.RxBuffer.fill(0);
    return result;
}

std::string CycleCountText(std::int32_t cycles) {
    return LeftText(IntToText(cycles), 7);
}
