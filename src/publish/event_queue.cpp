/*
 * Keeps all entries in one deque whose first handed_ are with the connection while the rest wait.
 * Next hands out the next waiting entry; Sent, Acknowledged and GiveUp search only the handed
 * ones. An entry leaves the queue only through an acknowledgement, GiveUp or eviction by Push.
 */
#include "event_queue.h"

#include <algorithm>

void EventQueue::Push(PublishEvent event) {
    if (entries_.size() >= capacity_) {
        // The evicted front may already be handed over; handed_ shrinks with it so the handed ones
        // stay at the front.
        if (handed_ > 0) {
            --handed_;
        }
        entries_.pop_front();
        ++dropped_;
        ++unreported_;
    }
    entries_.push_back({nextSeq_++, std::move(event), {}, 0});
}

std::optional<EventQueue::Outgoing> EventQueue::Next() {
    if (handed_ >= entries_.size()) {
        return std::nullopt;
    }
    Entry& entry = entries_[handed_++];
    // A resend after ConnectionLost reuses the payload already built, so its dropped count goes
    // out once and the resend repeats the same text.
    if (entry.payload.empty()) {
        entry.payload = EventPayload(entry.event, entry.seq, unreported_);
        unreported_ = 0;
    }
    return Outgoing{entry.seq, entry.payload};
}

void EventQueue::Sent(std::uint64_t seq, int mid) {
    const auto found = std::find_if(entries_.begin(), entries_.begin() + handed_,
                                    [seq](const Entry& e) { return e.seq == seq; });
    if (found != entries_.begin() + handed_) {
        found->mid = mid;
    }
}

bool EventQueue::Acknowledged(int mid, bool refused) {
    const auto found = std::find_if(entries_.begin(), entries_.begin() + handed_,
                                    [mid](const Entry& e) { return e.mid == mid; });
    // mid 0 is what every entry not yet given an id carries, so it never counts as a match.
    if (mid == 0 || found == entries_.begin() + handed_) {
        return false;
    }
    entries_.erase(found);
    --handed_;
    if (refused) {
        ++dropped_;
    }
    return true;
}

void EventQueue::ConnectionLost() {
    for (std::size_t i = 0; i < handed_; ++i) {
        entries_[i].mid = 0;
    }
    handed_ = 0;
}

void EventQueue::GiveUp(std::uint64_t seq) {
    const auto found = std::find_if(entries_.begin(), entries_.begin() + handed_,
                                    [seq](const Entry& e) { return e.seq == seq; });
    if (found != entries_.begin() + handed_) {
        entries_.erase(found);
        --handed_;
        ++dropped_;
    }
}
