#pragma once

// The events waiting for the broker, in order. At most `capacity` are kept: past that the
// oldest is dropped, and the count of dropped events goes out with the next event sent.
// An event stays until the broker has acknowledged it; after a lost connection the
// unacknowledged ones go out again, first, in their order.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "publish_event.h"

class EventQueue {
public:
    static constexpr std::size_t kCapacity = 10000;

    explicit EventQueue(std::size_t capacity = kCapacity) : capacity_(capacity) {}

    void Push(PublishEvent event);

    // The next event not yet handed to the connection, with its payload, or nothing.
    // Marks it as handed over; its payload carries the dropped count not yet reported.
    struct Outgoing {
        std::uint64_t seq;
        const std::string& payload;
    };
    std::optional<Outgoing> Next();
    // The connection's message id for the event just handed over.
    void Sent(std::uint64_t seq, int mid);
    // The broker answered a message; true if it was one of these events. An event the
    // broker refused is given up and counted as dropped.
    bool Acknowledged(int mid, bool refused = false);
    // The connection is gone: everything handed over goes out again.
    void ConnectionLost();
    // The event just handed over could not be sent and is given up.
    void GiveUp(std::uint64_t seq);

    std::size_t size() const { return entries_.size(); }
    std::size_t inFlight() const { return handed_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    struct Entry {
        std::uint64_t seq;
        PublishEvent event;
        std::string payload; // built when first handed over
        int mid = 0;
    };

    std::size_t capacity_;
    std::deque<Entry> entries_;
    std::size_t handed_ = 0; // the first handed_ entries are with the connection
    std::uint64_t nextSeq_ = 1;
    std::uint64_t dropped_ = 0;
    std::uint64_t unreported_ = 0; // dropped since the last event that said so
};
