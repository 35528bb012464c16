/*
 * Reads the port in a loop, reports any line errors first, then adds the bytes to pending_,
 * dropping NULs when asked. pending_ goes out as one Received event when the port reports silence
 * or pending_ is full. A loss flushes pending_ and then queues Lost.
 */
#include "line_reader.h"

#include "line_port.h"

#include <algorithm>
#include <array>

void LineReader::run() {
    std::array<std::uint8_t, kMaxRead> buffer{};
    for (;;) {
        // The room shrinks as pending_ grows, so pending_ never passes kMaxRead: with 4000 bytes
        // pending, at most 96 more are read.
        const std::span<std::uint8_t> room(buffer.data(), kMaxRead - pending_.size());
        const LineRead got = port_.Read(room, !pending_.empty());
        reportLineErrors();
        take(buffer.data(), got.count);
        if (got.ended) {
            return;
        }
        if (got.lost) {
            // What arrived before the loss is still the far end's; hand it over first.
            deliver();
            events_.push({IoEvent::Kind::Lost, {}, 0});
            return;
        }
        if (got.silent || pending_.size() == kMaxRead) {
            deliver();
        }
    }
}

void LineReader::take(const std::uint8_t* bytes, std::size_t count) {
    if (ignoreNullChar_) {
        std::copy_if(bytes, bytes + count, std::back_inserter(pending_),
                     [](std::uint8_t c) { return c != 0; });
    } else {
        pending_.insert(pending_.end(), bytes, bytes + count);
    }
}

void LineReader::deliver() {
    if (!pending_.empty()) {
        // std::exchange leaves pending_ empty and without capacity, so it is reserved again.
        events_.push({IoEvent::Kind::Received, std::exchange(pending_, {}), 0});
        pending_.reserve(kMaxRead);
    }
}

void LineReader::reportLineErrors() {
    if (const int errors = port_.TakeLineErrors(); errors != 0) {
        events_.push({IoEvent::Kind::LineErrors, {}, errors});
    }
}
