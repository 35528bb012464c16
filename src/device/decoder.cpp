#include "decoder.h"

#include <algorithm>
#include <array>
#include <span>

#include "crc16.h"
#include "text_conv.h"

namespace {

constexpr std::int32_t kCrcCoveredBytes = 23;
constexpr std::size_t kBlockResponseBytes = 25;

// Registers kept of each block, with their first response byte.
struct KeptRegister {
    std::uint8_t reg;
    std::uint8_t offset;
};
constexpr std::array<KeptRegister, 2> kBlock0{{{0, 3}, {3, 9}}};
constexpr std::array<KeptRegister, 5> kBlock1{{{10, 3}, {11, 5}, {12, 7}, {13, 9}, {15, 13}}};
constexpr std::array<KeptRegister, 4> kBlock2{{{20, 3}, {21, 5}, {22, 7}, {23, 9}}};

std::span<const KeptRegister> KeptRegisters(std::uint8_t block) {
    switch (block) {
    case 0:
        return kBlock0;
    case 1:
        return kBlock1;
    default:
        return kBlock2;
    }
}

constexpr std::uint8_t kReadFunction = 0x03;
constexpr std::uint8_t kBlockByteCount = 20;

// A well-formed frame followed by zeros has a zero CRC residue, so a short delivery
// (a write echo, an exception answer) padded with zeros would pass the test over 23
// bytes and be stored as registers. Only a delivery of a whole block answer counts.
// Random line noise passes a 16-bit CRC once in 65,536 deliveries; the function code
// and byte count of a block answer keep it out. The slave address is not examined.
bool IsBlockAnswer(const std::array<std::uint8_t, 255>& rx, std::size_t length) {
    if (length < kBlockResponseBytes || rx[1] != kReadFunction || rx[2] != kBlockByteCount) {
        return false;
    }
    const std::uint16_t sum = CalcCrc16(rx.data(), kCrcCoveredBytes);
    return sum == static_cast<std::uint16_t>(rx[23] << 8 | rx[24]);
}

void StoreBlock(const std::array<std::uint8_t, 255>& rx, std::uint8_t block, RegisterImage& image) {
    for (const KeptRegister& kept : KeptRegisters(block)) {
        image.Registers[kept.reg] =
            static_cast<std::uint16_t>(rx[kept.offset] << 8 | rx[kept.offset + 1]);
    }
}

DeliveryResult Classify(ProtocolState& state, RegisterImage& image, std::size_t length) {
    if (state.WritePending == 1) {
        state.WritePending = 0;
        return {};
    }
    if (!IsBlockAnswer(state.RxBuffer, length)) {
        return {LampChange::Darken, std::nullopt};
    }
    StoreBlock(state.RxBuffer, state.PollPhase, image);
    state.ResponseReceived = 1;
    return {LampChange::Light, state.PollPhase};
}

} // namespace

DeliveryResult DecodeDelivery(ProtocolState& state, RegisterImage& image,
                              const std::uint8_t* buffer, std::uint16_t length) {
    const std::size_t taken = std::min<std::size_t>(length, state.RxBuffer.size());
    std::copy_n(buffer, taken, state.RxBuffer.begin());
    const DeliveryResult result = Classify(state, image, taken);
    state.RxBuffer.fill(0);
    return result;
}

std::string CycleCountText(std::int32_t cycles) {
    return LeftText(IntToText(cycles), 7);
}
