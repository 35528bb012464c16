/*
 * One mutex guards the queue and every counter. rows_ counts queued answers and events, and held_
 * counts those the writer has taken but not written; together they are checked against the
 * capacity. Flush works on counts: flushAsked_ numbers the requests, Wait notes the current count
 * in passBegun_, and PassDone publishes it as passEnded_.
 */
#include "history_queue.h"

#include <cstdint>

HistoryQueue::HistoryQueue(std::size_t capacity) : capacity_(capacity) {}

bool HistoryQueue::Push(HistoryItem item) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        const bool row = !std::holds_alternative<HistoryLine>(item);
        // Example: capacity 100 with 60 rows queued and 40 held means the next answer is lost.
        // Line items are never counted or refused.
        if (row && rows_ + held_ >= capacity_) {
            ++lost_;
            return false;
        }
        rows_ += row ? 1 : 0;
        items_.push_back(std::move(item));
        // Only the first push after the writer went to sleep notifies. Clearing the flag keeps
        // later pushes from notifying again.
        wake = sleepingForItems_;
        sleepingForItems_ = false;
    }
    if (wake) {
        wake_.notify_one();
    }
    return true;
}

std::deque<HistoryItem> HistoryQueue::Take() {
    const std::lock_guard lock(mutex_);
    std::deque<HistoryItem> taken;
    taken.swap(items_);
    // The taken rows count as held from this moment on, so that neither the capacity nor
    // the waiting count lets them slip between the queue and the writer.
    held_ += rows_;
    rows_ = 0;
    return taken;
}

void HistoryQueue::SetHeld(std::size_t held) {
    const std::lock_guard lock(mutex_);
    held_ = held;
}

HistoryQueue::Woken HistoryQueue::Wait(bool forItems, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return stopping_ || flushAsked_ != passEnded_; };
    if (forItems && items_.empty()) {
        sleepingForItems_ = true;
        // Push clears sleepingForItems_, and that is what ends this wait.
        wake_.wait(lock, [&] { return woken() || !sleepingForItems_; });
        sleepingForItems_ = false;
    } else {
        wake_.wait_until(lock, deadline, woken);
    }
    const bool flush = flushAsked_ != passEnded_;
    // Every flush asked so far is covered by this pass; one asked later waits for the next pass.
    passBegun_ = flushAsked_;
    return {stopping_, flush};
}

void HistoryQueue::PassDone() {
    {
        const std::lock_guard lock(mutex_);
        // After the last pass no flush waits for another.
        passEnded_ = stopping_ ? UINT64_MAX : passBegun_;
    }
    passDone_.notify_all();
}

void HistoryQueue::Flush() {
    std::unique_lock lock(mutex_);
    // Example: the first Flush gets 1 and returns once a pass that began with flushAsked_ at 1 or
    // more has ended.
    const std::uint64_t asked = ++flushAsked_;
    wake_.notify_one();
    passDone_.wait(lock, [&] { return passEnded_ >= asked; });
}

void HistoryQueue::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
}

std::uint64_t HistoryQueue::Lost() const {
    const std::lock_guard lock(mutex_);
    return lost_;
}

std::size_t HistoryQueue::Waiting() const {
    const std::lock_guard lock(mutex_);
    return rows_ + held_;
}
