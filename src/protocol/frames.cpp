/*
 * Builds the eight-byte read and write requests. Seal lays out the address, the function, a zero
 * high byte of the register number, the register, and two data bytes, then puts the CRC of those
 * six bytes in the last two.
 */
#include "frames.h"

#include "crc16.h"

namespace {

RequestFrame Seal(std::uint8_t address, std::uint8_t function, std::uint8_t low2,
                  std::uint8_t high4, std::uint8_t low5) {
    // The register's high byte is fixed at zero, so only registers 0 to 255 can be addressed.
    RequestFrame frame{address, function, 0x00, low2, high4, low5, 0, 0};
    const std::uint16_t sum = CalcCrc16(frame.data(), 6);
    frame[6] = static_cast<std::uint8_t>(sum >> 8);
    frame[7] = static_cast<std::uint8_t>(sum & 0xFFu);
    return frame;
}

} // namespace

RequestFrame BuildReadRequest(std::uint8_t address, std::uint8_t start, std::uint8_t count) {
    // The count's high byte is zero, so a read asks for at most 255 registers.
    return Seal(address, kReadHoldingFunction, start, 0x00, count);
}

RequestFrame BuildWriteRequest(std::uint8_t address, std::uint8_t reg, std::uint16_t value) {
    return Seal(address, kWriteSingleFunction, reg, static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value & 0xFFu));
}
