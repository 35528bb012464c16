// The writer of one opening, run on a thread of its own. It hands the driver one frame at
// a time and keeps the Modbus silence between two of them, so that a receiver never takes
// two frames for one. A frame queued after the line has been quiet long enough goes out at
// once, without a wait of its own.
#pragma once

#include "io_events.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class LinePort;

// Time on the line at 11 bits a character (start, 8 data, parity or second stop, stop).
std::chrono::microseconds TransmissionTime(std::int64_t bytes, std::uint32_t baud);
// The silence that ends a frame: 3.5 characters, never less than 1.75 ms (the fixed
// value for rates above 19200); 1.75 ms when the rate is unknown.
std::chrono::microseconds InterFrameSilence(std::uint32_t baud);

class LineWriter {
public:
    using Frame = std::vector<std::uint8_t>;

    LineWriter(LinePort& port, IoEvents& events) : port_(port), events_(events) {}

    // Any thread: sends the frame after everything queued before; false once stopped.
    bool queue(Frame frame);
    // Any thread: drops what is queued and makes run() return.
    void stop();
    // Sends until stopped.
    void run();

private:
    using Clock = std::chrono::steady_clock;

    // Each takes the lock only for the queue, never across a call of the port, which can
    // block in the driver for as long as the line is held.
    bool waitForFrame();
    bool waitForLine();
    bool sleepUntil(Clock::time_point until);
    std::optional<Frame> takeFrame();
    void sent(bool whole);
    bool send(const Frame& frame);

    LinePort& port_;
    IoEvents& events_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> queue_;
    bool stopping_ = false;
    // When the last frame is expected to have left the line (writer thread only).
    Clock::time_point lineEnd_ = Clock::time_point::min();
};
