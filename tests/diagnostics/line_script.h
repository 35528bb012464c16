/*
 * Gives tests one fixed-time record to feed. Static helpers build request, answer and CRC-sealed
 * frames. Send, Deliver and Tick pass them into the record at given millisecond offsets, and Last
 * reads back the newest entry. Deliver judges the bytes against state, so tests set PollPhase or
 * WritePending before a delivery to choose how it is read.
 */
#pragma once

// Scripts a line record the way the panel feeds it, with time stamps in milliseconds
// from the record's start, so texts and files made from it are fixed.
#include <vector>

#include "block_response.h"
#include "frames.h"
#include "line_record.h"

class LineScript {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The record starts at the clock's zero time point, so At(ms) offsets are milliseconds since
    // the record began.
    LineRecord record{LineClock::time_point{}};
    // Judge reads this state when classifying a delivery.
    ProtocolState state;

    static LineClock::time_point At(int ms) {
        return LineClock::time_point{} + std::chrono::milliseconds(ms);
    }
    // Builds a 10-register read from start at the given address.
    static Bytes Read(std::uint8_t address, std::uint8_t start) {
        const RequestFrame frame = BuildReadRequest(address, start, 10);
        return {frame.begin(), frame.end()};
    }
    static Bytes Write(std::uint8_t reg, std::uint16_t value) {
        const RequestFrame frame = BuildWriteRequest(1, reg, value);
        return {frame.begin(), frame.end()};
    }
    // Returns a block answer carrying the register values 1 to 10 from the given address.
    static Bytes Answer(std::uint8_t address = 1) {
        return BlockResponse({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, address);
    }
    // Appends the CRC16 of body with its high byte first, so any hand-built body becomes a frame
    // whose checksum matches.
    static Bytes Sealed(Bytes body) {
        const std::uint16_t sum = CalcCrc16(body.data(), static_cast<std::int32_t>(body.size()));
        body.push_back(static_cast<std::uint8_t>(sum >> 8));
        body.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        return body;
    }

    void Send(int ms, const Bytes& frame, bool sent = true) { record.Request(At(ms), frame, sent); }
    // Judge classifies the bytes against state at the given time, and Delivery then stores the
    // result.
    void Deliver(int ms, const Bytes& bytes) {
        record.Delivery(record.Judge(At(ms), bytes, state));
    }
    void Tick(int ms) { record.PollTick(At(ms)); }
    // Needs at least one entry in the record, since endSeq() - 1 is the newest sequence number.
    const LineEntry& Last() const { return record.at(record.endSeq() - 1); }
};
