// The one seam between the serial component and the platform: a device opened as this
// process's alone, read with the platform timing the silence that ends a read, written
// whole, and woken out of any blocking call when the opening ends. Everything else of the
// component is portable; each platform supplies OpenLinePort in one file of its own.
#pragma once

#include "line_settings.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// How one read ended.
struct LineRead {
    std::size_t count = 0; // bytes read
    bool silent = false;   // the read interval of silence followed them (or came alone)
    bool lost = false;     // the device is gone; count may still hold its last bytes
    bool ended = false;    // the opening is ending: read no more
};

// The two threads of an opening, one calling the reading functions, the other the writing.
enum class LineThread { Reader, Writer };

// The name the system's tools show for the thread.
constexpr const char* LineThreadName(LineThread thread) {
    return thread == LineThread::Reader ? "m7 line reader" : "m7 line writer";
}

class LinePort {
public:
    virtual ~LinePort() = default;

    // The first call on each of the two threads: names it, and makes it a thread that
    // Interrupt() and SetReadInterval() can wake, whatever signal mask it inherited from the
    // thread that opened the port.
    virtual void EnterThread(LineThread thread) = 0;

    // Reader thread only. Blocks until bytes came and then the read interval passed without
    // any, or into is full; with continuing (the bytes before were not yet followed by the
    // silence) the silence may come first, and ends the read with nothing. A read woken
    // early (a change of interval) may also return nothing, and is simply made again.
    virtual LineRead Read(std::span<std::uint8_t> into, bool continuing) = 0;
    // The line errors since the last call, as LineErrors bits. Reader thread only.
    virtual int TakeLineErrors() = 0;

    // Writer thread only. Blocks until every byte is with the driver; false when the
    // driver refused them or the opening is ending.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // Bytes the driver still holds, and a wait until it has put them all on the line.
    virtual std::size_t OutputQueued() = 0;
    virtual void Drain() = 0;

    // The rate the line runs at, in bits a second; 0 when unknown. Any thread.
    virtual std::uint32_t OutputRate() const = 0;

    // From the thread that opened the port. What the device refuses, the line runs on
    // without, and the rate is the one it runs at.
    virtual void ApplySettings(const LineSettings& line) = 0;
    // The next read takes the new interval; one under way that has no byte yet is started
    // again under it, one with bytes goes on without taking a silence for its end. An
    // interval the device refuses leaves the one before.
    virtual void SetReadInterval(std::uint32_t ms) = 0;

    // Ends the opening for the I/O threads: output not yet on the line is discarded, a call
    // of this port blocked on either thread returns promptly (a drain the line holds
    // included), and every later call returns at once. Any thread; may be repeated. False
    // when a thread about to block could still miss the wake-up: it is then repeated until
    // the threads have ended.
    virtual bool Interrupt() = 0;
};

// Finds the device behind the name, opens it as this process's alone, sets the line up and
// discards whatever either direction held. Throws ECommsError.
std::unique_ptr<LinePort> OpenLinePort(const QString& commName, const LineSettings& line,
                                       std::uint32_t readIntervalMs);
