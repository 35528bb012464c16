/*
 * Paces outgoing bytes as a serial line would deliver them. Queue appends chunks so that each
 * starts no earlier than the previous chunk's last byte. Pump writes bytes to the terminal either
 * as soon as they arrive, when there is no latency timer, or in batches at the moments an adapter
 * would hand them off. NextDue tells the event loop when the next write will be due.
 */
#include "transmitter.h"

#include <algorithm>
#include <limits>
#include <unistd.h>

namespace m7sim {

namespace {

constexpr long long kBitsPerByte = 10; // start bit, eight data bits, stop bit
// An FTDI-style adapter's packet holds 64 bytes, two of them its status.
constexpr std::size_t kAdapterBuffer = 62;

} // namespace

// Integer division gives the time of one 10-bit character: 10,000,000,000 / 19200 = 520833 ns at
// 19200 baud.
Transmitter::Transmitter(int baud, std::chrono::milliseconds latencyTimer)
    : byteTime_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::nanoseconds(kBitsPerByte * 1'000'000'000LL / baud))),
      latencyTimer_(latencyTimer), lastHandOff_(Clock::now()) {}

Clock::time_point Transmitter::Queue(Frame bytes, Clock::time_point earliest, std::string label) {
    Clock::time_point start = earliest;
    if (!chunks_.empty()) {
        const Chunk& last = chunks_.back();
        // Chunks queued back to back never overlap on the line. The returned time lets callers
        // place a pause after the chunk.
        start = std::max(start, Arrival(last, last.bytes.size() - 1));
    }
    chunks_.push_back(Chunk{std::move(bytes), start, std::move(label)});
    const Chunk& queued = chunks_.back();
    return Arrival(queued, queued.bytes.size() - 1);
}

std::optional<Clock::time_point> Transmitter::NextDue() const {
    if (latencyTimer_ == Clock::duration::zero()) {
        return ArrivalOfWaiting(1);
    }
    return NextHandOff();
}

std::size_t Transmitter::DueCount(const Chunk& chunk, Clock::time_point now) const {
    std::size_t count = chunk.sent;
    while (count < chunk.bytes.size() && Arrival(chunk, count) <= now) {
        ++count;
    }
    return count;
}

// n counts unsent bytes across chunks, starting at 1. With 3 and then 5 bytes waiting, n = 4 is
// the first unsent byte of the second chunk.
std::optional<Clock::time_point> Transmitter::ArrivalOfWaiting(std::size_t n) const {
    for (const Chunk& chunk : chunks_) {
        const std::size_t waiting = chunk.bytes.size() - chunk.sent;
        if (n <= waiting) {
            return Arrival(chunk, chunk.sent + n - 1);
        }
        n -= waiting;
    }
    return std::nullopt;
}

std::optional<Clock::time_point> Transmitter::NextHandOff() const {
    const auto first = ArrivalOfWaiting(1);
    if (!first) {
        return std::nullopt;
    }
    // The first expiry of the timer, counted from the last hand-off, once a byte waits.
    const auto periods = std::max<Clock::rep>(
        1, (*first - lastHandOff_ + latencyTimer_ - Clock::duration(1)) / latencyTimer_);
    // With a 16 ms timer and the first byte arriving 40 ms after the last hand-off, periods is 3
    // and the expiry is 48 ms after it.
    const Clock::time_point expiry = lastHandOff_ + latencyTimer_ * periods;
    // The adapter also hands off when the 62nd waiting byte arrives, if that comes before the
    // timer expires.
    const auto full = ArrivalOfWaiting(kAdapterBuffer);
    return full ? std::min(expiry, *full) : expiry;
}

void Transmitter::Pump(Clock::time_point now, int fd, const Log& log) {
    if (latencyTimer_ == Clock::duration::zero()) {
        Release(now, std::numeric_limits<std::size_t>::max(), fd, log);
        return;
    }
    // Every hand-off already passed is replayed in order. Each releases up to 62 bytes that had
    // arrived by its own time, not by now.
    for (auto handOff = NextHandOff(); handOff && *handOff <= now; handOff = NextHandOff()) {
        Release(*handOff, kAdapterBuffer, fd, log);
        lastHandOff_ = *handOff;
    }
}

void Transmitter::Release(Clock::time_point upTo, std::size_t limit, int fd, const Log& log) {
    Frame out;
    while (!chunks_.empty() && out.size() < limit) {
        Chunk& chunk = chunks_.front();
        const std::size_t due =
            chunk.sent + std::min(DueCount(chunk, upTo) - chunk.sent, limit - out.size());
        if (due == chunk.sent) {
            break;
        }
        if (chunk.sent == 0) {
            log.Frame(chunk.label, chunk.bytes);
        }
        out.insert(out.end(), chunk.bytes.begin() + static_cast<std::ptrdiff_t>(chunk.sent),
                   chunk.bytes.begin() + static_cast<std::ptrdiff_t>(due));
        chunk.sent = due;
        // A part-sent chunk ends the batch, because no later chunk's bytes can arrive before its
        // remaining ones.
        if (chunk.sent < chunk.bytes.size()) {
            break;
        }
        chunks_.pop_front();
    }
    // With nobody reading the other end the pty fills up; a line loses those bytes.
    if (!out.empty() && ::write(fd, out.data(), out.size()) < static_cast<ssize_t>(out.size())) {
        log.Note("tx: the terminal took no more bytes");
    }
}

} // namespace m7sim
