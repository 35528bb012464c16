#pragma once

// The history store's writer: a thread of its own that opens the store, takes the
// answers and line changes handed over, writes them in batches (a commit at least
// every commit interval), writes each minute's summary and its hour's roll-up once the
// minute is over, and removes rows past their retention a chunk at a time.
//
// Faults stop recording without losing what was handed over, up to the queue's
// capacity: a full disk, a read-only or missing folder, a lock held by another program
// are tried again until they pass. A file that is not a store of this panel's, or a
// damaged one, is renamed aside with a time stamp and a new store is started. A store
// of a newer schema is left untouched and nothing is recorded.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "history_db.h"
#include "history_queue.h"
#include "history_status.h"

struct HistoryWriterConfig {
    std::string path;
    HistoryRetention retention;
    std::int64_t commitIntervalMs = 1000;
    std::int64_t retryIntervalMs = 2000;
    std::size_t queueCapacity = 16384; // four and a half hours of answers at one a second
    // Wall time in milliseconds since 1970 (UTC); the system clock if none.
    std::function<std::int64_t()> nowMs;
    // Called on the writer's thread when the state, the fault or a file set aside
    // changes (not for the size or the counts, which the panel reads when it shows them).
    std::function<void()> statusChanged;
};

class HistoryWriter {
public:
    explicit HistoryWriter(HistoryWriterConfig config);
    // Writes what was handed over if it can, then stops the thread.
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // GUI thread: copies and returns. The line applies to the items handed over after it.
    void SetLine(const HistoryLine& line);
    void Record(const HistoryAnswer& answer);
    void Record(const HistoryEvent& event);
    void Record(const JournalRow& row);
    void Record(const AlarmStates& states);

    // Any thread.
    HistoryStatus Status() const;
    // Waits until everything handed over before the call has been through a pass of
    // the writer (written, or held back by a fault): for tests and tools.
    void Flush();

private:
    class Worker;
    HistoryQueue queue_;
    std::unique_ptr<Worker> worker_;
};
