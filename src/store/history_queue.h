#pragma once

// The hand-over between the GUI thread and the store's writer: a bounded queue under a
// mutex. Pushing copies one item and returns; it wakes the writer only when the writer
// sleeps for want of items, so while answers flow the writer wakes on its own time and
// takes them in batches.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <variant>

#include "history_rows.h"
#include "journal_rows.h"

// An answer, a line change, a journal entry, the alarms' states, or the line the following
// ones come from.
using HistoryItem = std::variant<HistoryAnswer, HistoryEvent, JournalRow, AlarmStates, HistoryLine>;

class HistoryQueue {
public:
    using Clock = std::chrono::steady_clock;

    explicit HistoryQueue(std::size_t capacity);

    // False when the queue is full: the item is counted as lost, not kept. A line is
    // always taken (the items after it would be put down to the wrong one otherwise);
    // the recorder hands one over only when the line changes.
    bool Push(HistoryItem item);

    // Writer side. Everything queued, oldest first; its rows are held from then on.
    std::deque<HistoryItem> Take();
    // Items the writer still holds unwritten; they count against the capacity.
    void SetHeld(std::size_t held);
    // Sleeps until an item is pushed (forItems true) or until the deadline, or until
    // asked to stop or to flush.
    struct Woken {
        bool stop = false;  // the last pass: write what can be written, then end
        bool flush = false; // someone waits for this pass: do now what is due later
    };
    Woken Wait(bool forItems, Clock::time_point deadline);
    // Marks the end of a pass of the writer's work: a waiting Flush returns once a pass
    // begun after its call has ended.
    void PassDone();

    // Any thread. Asks the writer for a pass at once and waits for it to end.
    void Flush();
    // Asks the writer for a last pass and to stop; returns at once.
    void Stop();

    std::uint64_t Lost() const;
    // Answers and events handed over and not yet written.
    std::size_t Waiting() const;

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable passDone_;
    std::deque<HistoryItem> items_;
    std::size_t rows_ = 0; // the answers and events among the items
    std::size_t held_ = 0;
    std::uint64_t lost_ = 0;
    bool sleepingForItems_ = false;
    bool stopping_ = false;
    std::uint64_t flushAsked_ = 0; // flushes asked for
    std::uint64_t passBegun_ = 0;  // flushes asked for when the current pass began
    std::uint64_t passEnded_ = 0;  // flushes asked for when the last pass began
};
