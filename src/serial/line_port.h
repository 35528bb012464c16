// The one seam between the serial component and the platform: a device opened as this
// process's alone, read with the platform timing the silence that ends a read, written
// whole, and woken out of any blocking call when the opening ends. Everything else of the
// component is portable; each platform supplies this class in one file of its own.
#pragma once

#include "tcomm.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>

// How one read ended.
struct LineRead {
    std::size_t count = 0; // bytes read
    bool silent = false;   // the read interval of silence followed them (or came alone)
    bool lost = false;     // the device is gone; count may still hold its last bytes
    bool ended = false;    // the opening is ending: read no more
};

class LinePort {
public:
    // Finds the device behind the name, opens it as this process's alone, sets the line up
    // and discards whatever either direction held. Throws ECommsError.
    LinePort(const QString& commName, const TComm::LineSettings& line,
             std::uint32_t readIntervalMs);
    // Discards both directions and releases the device.
    ~LinePort();
    LinePort(const LinePort&) = delete;
    LinePort& operator=(const LinePort&) = delete;

    // Reader thread only. Blocks until bytes came and then the read interval passed without
    // any, or into is full; with continuing (the bytes before were not yet followed by the
    // silence) the silence may come first, and ends the read with nothing. A read woken
    // early (a change of interval) may also return nothing, and is simply made again.
    LineRead read(std::span<std::uint8_t> into, bool continuing);
    // The line errors since the last call, as TComm::LineError bits. Reader thread only.
    int takeLineErrors();

    // Writer thread only. Blocks until every byte is with the driver; false when the
    // driver refused them or the opening is ending.
    bool write(std::span<const std::uint8_t> bytes);
    // Bytes the driver still holds, and a wait until it has put them all on the line.
    std::size_t outputQueued();
    void drain();

    // The rate the line runs at, in bits a second; 0 when unknown. Any thread.
    std::uint32_t outputRate() const;

    // From the thread that opened the port.
    void applySettings(const TComm::LineSettings& line);
    // The next read takes the new interval; one under way on reader that has no byte yet is
    // started again under it, one with bytes goes on without taking a silence for its end.
    void setReadInterval(std::uint32_t ms, std::thread& reader);

    // Ends the opening for the I/O threads: a call of this port blocked on thread returns
    // promptly, and every later call returns at once. May be repeated.
    void interrupt(std::thread& thread);

    // Gives the calling thread a name the system's tools show.
    static void NameThisThread(const char* name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
