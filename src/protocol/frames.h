#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

// One Modbus RTU request as it goes on the wire: six bytes of body, CRC low byte first.
using RequestFrame = std::array<std::uint8_t, 8>;

// The function codes the panel uses, and the bit a server sets in an exception answer.
inline constexpr std::uint8_t kReadHoldingFunction = 0x03;
inline constexpr std::uint8_t kWriteSingleFunction = 0x06;
inline constexpr std::uint8_t kExceptionBit = 0x80;
// An exception answer: address, function with the exception bit, code, CRC.
inline constexpr std::size_t kExceptionAnswerBytes = 5;
// Every frame ends in its CRC, two bytes.
inline constexpr std::size_t kCrcBytes = 2;
inline constexpr std::size_t kRequestBytes = std::tuple_size_v<RequestFrame>;

// Read holding registers (function 03) of `count` registers from `start`.
RequestFrame BuildReadRequest(std::uint8_t address, std::uint8_t start, std::uint8_t count);

// Write single register (function 06) of `value` to `reg`.
RequestFrame BuildWriteRequest(std::uint8_t address, std::uint8_t reg, std::uint16_t value);
