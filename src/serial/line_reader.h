// The reader of one opening, run on a thread of its own: it gathers what the line brings
// into reads of at most 4096 bytes, each ended by the read interval of silence, and queues
// each for the GUI thread with the line errors seen on the way.
#pragma once

#include "io_events.h"

#include <atomic>

class LinePort;

class LineReader {
public:
    static constexpr std::size_t kMaxRead = 4096;

    LineReader(LinePort& port, IoEvents& events, bool ignoreNullChar)
        : port_(port), events_(events), ignoreNullChar_(ignoreNullChar) {}

    // Reads until the opening ends or the device is lost.
    void run();
    void setIgnoreNullChar(bool ignore) { ignoreNullChar_ = ignore; }

private:
    void take(const std::uint8_t* bytes, std::size_t count);
    void deliver();
    void reportLineErrors();

    LinePort& port_;
    IoEvents& events_;
    std::atomic<bool> ignoreNullChar_;
    std::vector<std::uint8_t> pending_;
};
