#pragma once

// What the store keeps of the alarm journal, as plain values.

#include <cstdint>
#include <vector>

#include "alarm_board.h"
#include "journal_entry.h"

// A journal entry with the run of the panel that made it: the wall time (ms) that panel
// started at. Entries are numbered within their run; run and number order them.
struct JournalRow {
    std::int64_t run = 0;
    JournalEntry entry;

    bool operator==(const JournalRow&) const = default;
};

// Where a page of older entries ends: before this run's entry of this number.
struct JournalCursor {
    std::int64_t run = 0;
    std::uint64_t seq = 0;
};

// Every alarm's state after a change, for the next run to start from.
struct AlarmStates {
    std::vector<SavedAlarm> alarms;

    bool operator==(const AlarmStates&) const = default;
};
