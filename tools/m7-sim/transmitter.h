#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "log.h"

namespace m7sim {

using Clock = std::chrono::steady_clock;
using Frame = std::vector<std::uint8_t>;

// The sending half of the line: bytes leave one at a time at the line rate, in the
// order they were queued, so a pty reader sees them arrive as a real port would.
// With a latency timer the line ends in a USB-serial adapter instead: it holds the bytes
// that have arrived and hands them to the host when its timer runs out or its buffer
// fills, so the reader sees one or two pieces where an on-board port gives many.
class Transmitter {
public:
    // A zero latencyTimer: no adapter, every byte is handed over as it arrives.
    Transmitter(int baud, std::chrono::milliseconds latencyTimer);

    // Queues `bytes` (at least one) to start no earlier than `earliest` and not before everything
    // queued so far has gone; returns when the last of them will have arrived.
    Clock::time_point Queue(Frame bytes, Clock::time_point earliest, std::string label);

    // When the next byte is due to reach the host; nothing while the line is idle.
    std::optional<Clock::time_point> NextDue() const;

    // Writes every byte that is due by `now` to `fd`.
    void Pump(Clock::time_point now, int fd, const Log& log);

private:
    struct Chunk {
        Frame bytes;
        Clock::time_point start;
        std::string label;
        std::size_t sent = 0;
    };

    // A byte has arrived once its ten bits have been on the line.
    Clock::time_point Arrival(const Chunk& chunk, std::size_t index) const {
        return chunk.start + byteTime_ * (index + 1);
    }
    std::size_t DueCount(const Chunk& chunk, Clock::time_point now) const;
    // When the n-th byte not yet handed over (from 1) arrives; nothing if fewer are queued.
    std::optional<Clock::time_point> ArrivalOfWaiting(std::size_t n) const;
    // When the adapter hands over what it holds next: its timer or its full buffer.
    std::optional<Clock::time_point> NextHandOff() const;
    // Writes the bytes that have arrived by `upTo`, at most `limit` of them.
    void Release(Clock::time_point upTo, std::size_t limit, int fd, const Log& log);

    Clock::duration byteTime_;
    Clock::duration latencyTimer_;
    // The adapter's timer keeps running while idle (it sends status then), so the first
    // byte of an answer meets it at any point of its period.
    Clock::time_point lastHandOff_;
    std::deque<Chunk> chunks_;
};

} // namespace m7sim
