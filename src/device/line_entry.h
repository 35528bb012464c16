#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using LineClock = std::chrono::steady_clock;

// What one entry of the line record is: a request that went out (or did not), a
// delivery that came in, something the panel found itself, or a port event.
enum class LineEvent : std::uint8_t {
    ReadRequest,
    WriteRequest,
    RequestNotSent,
    GoodAnswer,
    EchoMatches,
    EchoDiffers,
    ExceptionResponse,
    OtherAddress,
    NotBlockAnswer,
    TooShort,
    TooLong,
    CrcMismatch,
    Unanswered,
    CommandGivenUp,
    PortOpened,
    PortClosed,
    DeviceLost,
    Reconnected,
    OpenFailed,
};
inline constexpr std::size_t kLineEventCount = 19;

enum class LineDirection { Out, In, None };

LineDirection DirectionOf(LineEvent event);

// Events an engineer looking for trouble wants to see.
bool IsFailure(LineEvent event);

// Port events are counted since start only: "since opened" says nothing about them.
bool IsPortEvent(LineEvent event);

// One entry; for a delivery, the one verdict on it that the decoder acts on and the
// record and its texts show. The decoded fields each mean something for some events only.
struct LineEntry {
    LineClock::time_point time;
    LineEvent event = LineEvent::ReadRequest;
    std::vector<std::uint8_t> bytes; // as sent or delivered, at most the first 255
    std::size_t length = 0;          // the whole delivery, which may be longer
    std::uint8_t address = 0;        // the frame's own address
    std::uint8_t askedAddress = 0;   // answers: the address of the request asked
    std::uint8_t function = 0;       // requests; exceptions (without the 0x80 bit)
    std::uint8_t code = 0;           // exception code; byte count of a non-block answer
    std::uint8_t block = 0;          // read requests; answers: the block stored as
    std::uint16_t reg = 0;           // write requests; commands given up
    std::uint16_t value = 0;         // write requests; commands given up
    std::optional<LineClock::duration> responseTime; // answers to a request waiting
    bool nothingAsked = false;                       // deliveries: no request was waiting for one
    bool portOpen = true;     // requests not sent: false when the port was closed
    bool echoOfWrite = false; // exceptions and echoes: the delivery ended a command
    std::uint16_t crc = 0;    // CRC mismatches: the CRC the first 23 bytes call for, as sent
    std::string text;         // port opened: the settings; opening failed: why
};

// The verdicts under which the decoder stores a delivery as the polled block.
inline bool Stores(const LineEntry& entry) {
    return entry.event == LineEvent::GoodAnswer || entry.event == LineEvent::OtherAddress;
}
