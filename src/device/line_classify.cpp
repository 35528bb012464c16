#include "line_classify.h"

#include <algorithm>

#include "crc16.h"
#include "frames.h"
#include "register_map.h"

namespace {

constexpr std::size_t kKeptBytes = 255;

std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}

std::uint16_t CrcOf(std::span<const std::uint8_t> bytes, std::size_t covered) {
    return CalcCrc16(bytes.data(), static_cast<std::int32_t>(covered));
}

// The CRC of the first `covered` bytes against the two that follow, low byte first.
bool CrcHolds(std::span<const std::uint8_t> bytes, std::size_t covered) {
    if (bytes.size() < covered + kCrcBytes) {
        return false;
    }
    return CrcOf(bytes, covered) == Word(bytes[covered], bytes[covered + 1]);
}

bool IsException(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kExceptionAnswerBytes && (bytes[1] & kExceptionBit) != 0 &&
           CrcHolds(bytes, kExceptionAnswerBytes - kCrcBytes);
}

LineEntry Delivered(LineClock::time_point time, std::span<const std::uint8_t> bytes) {
    LineEntry entry;
    entry.time = time;
    entry.length = bytes.size();
    entry.bytes.assign(bytes.begin(), bytes.begin() + std::min(bytes.size(), kKeptBytes));
    entry.address = bytes.empty() ? 0 : bytes[0];
    return entry;
}

void MarkException(LineEntry& entry) {
    entry.event = LineEvent::ExceptionResponse;
    entry.function = static_cast<std::uint8_t>(entry.bytes[1] & ~kExceptionBit);
    entry.code = entry.bytes[2];
}

// While a command is outstanding the decoder takes any delivery as its echo.
void ClassifyEcho(LineEntry& entry, const LineEntry* lastRequest, bool awaiting) {
    entry.echoOfWrite = true;
    const bool writeWaiting =
        awaiting && lastRequest != nullptr && lastRequest->event == LineEvent::WriteRequest;
    entry.nothingAsked = !writeWaiting;
    if (IsException(entry.bytes)) {
        MarkException(entry);
    } else {
        entry.event = writeWaiting && entry.bytes == lastRequest->bytes ? LineEvent::EchoMatches
                                                                        : LineEvent::EchoDiffers;
    }
    if (writeWaiting) {
        entry.reg = lastRequest->reg;
        entry.value = lastRequest->value;
        entry.responseTime = entry.time - lastRequest->time;
    }
}

bool IsBlockAnswer(const LineEntry& entry) {
    return entry.bytes[1] == kReadHoldingFunction && entry.bytes[2] == kBlockByteCount;
}

// Otherwise the delivery is taken as the answer to the last read request, and only a whole
// block answer is stored: function 03, byte count 20, and a CRC over its first 23 bytes.
// A shorter frame (a write echo, an exception answer) followed by zeros has a zero CRC
// residue, and random noise passes a 16-bit CRC once in 65,536 deliveries; the length,
// the function code and the byte count keep both out. The slave address is not examined.
void ClassifyAnswer(LineEntry& entry, std::uint8_t phase, const LineEntry* lastRequest,
                    bool awaiting) {
    entry.nothingAsked = !awaiting;
    entry.askedAddress = lastRequest != nullptr ? lastRequest->address : entry.address;
    entry.block = phase;
    if (IsException(entry.bytes)) {
        MarkException(entry);
    } else if (CrcHolds(entry.bytes, kBlockCrcCoveredBytes)) {
        if (!IsBlockAnswer(entry)) {
            entry.event = LineEvent::NotBlockAnswer;
            entry.function = entry.bytes[1];
            entry.code = entry.bytes[2];
        } else {
            entry.event = entry.address == entry.askedAddress ? LineEvent::GoodAnswer
                                                              : LineEvent::OtherAddress;
        }
    } else if (entry.length < kBlockAnswerBytes) {
        entry.event = LineEvent::TooShort;
    } else if (entry.length > kBlockAnswerBytes) {
        entry.event = LineEvent::TooLong;
    } else {
        entry.event = LineEvent::CrcMismatch;
        entry.crc = CrcOf(entry.bytes, kBlockCrcCoveredBytes);
    }
    if (awaiting && entry.event == LineEvent::GoodAnswer) {
        entry.responseTime = entry.time - lastRequest->time;
    }
}

} // namespace

LineEntry DescribeRequest(LineClock::time_point time, std::span<const std::uint8_t> frame,
                          bool sent, bool portOpen) {
    LineEntry entry = Delivered(time, frame);
    entry.function = frame.size() > 1 ? frame[1] : 0;
    if (!sent) {
        entry.event = LineEvent::RequestNotSent;
        entry.portOpen = portOpen;
    } else {
        entry.event = entry.function == kWriteSingleFunction ? LineEvent::WriteRequest
                                                             : LineEvent::ReadRequest;
    }
    if (frame.size() >= kRequestBytes - kCrcBytes) {
        entry.block = BlockOf(frame[3]);
        entry.reg = Word(frame[2], frame[3]);
        entry.value = Word(frame[4], frame[5]);
    }
    return entry;
}

LineEntry ClassifyDelivery(LineClock::time_point time, std::span<const std::uint8_t> bytes,
                           const ProtocolState& before, const LineEntry* lastRequest,
                           bool awaiting) {
    LineEntry entry = Delivered(time, bytes);
    if (before.WritePending == 1) {
        ClassifyEcho(entry, lastRequest, awaiting);
    } else {
        ClassifyAnswer(entry, before.PollPhase, lastRequest, awaiting);
    }
    return entry;
}
