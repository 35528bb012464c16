#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>

#include "alarm_board.h"
#include "journal_entry.h"

// How alarms and journal entries read to people: the alarms' names as their lamps are
// labelled (the panel's own alarm translated), their states in words, durations, and what
// each journal entry says happened.
class AlarmText {
    Q_DECLARE_TR_FUNCTIONS(AlarmText)
public:
    static QString Name(AlarmId id);
    // "Active, unacknowledged", with "; chattering" when it chatters.
    static QString State(AlarmState state, bool chattering);
    // "4.0 s", "3 min 05 s", "2 h 05 min", "3 d 04 h".
    static QString Duration(std::int64_t ms);
    // Local time with milliseconds: "2026-12-12 08:00:01.123".
    static QString Time(std::int64_t wallMs);
    // Local time in ISO 8601 with milliseconds and offset, for files.
    static QString IsoTime(std::int64_t wallMs);

    // The journal's columns for one entry.
    static QString Source(const JournalEntry& entry);
    static QString What(const JournalEntry& entry);
    static QString EntryState(const JournalEntry& entry);
    // Cleared: how long it was active; ChatteringEnded: how long it chattered.
    static QString EntryDuration(const JournalEntry& entry);

private:
    static QString AlarmWhat(const JournalEntry& entry);
    static QString CommandWhat(const JournalEntry& entry);
    static QString LineWhat(const JournalEntry& entry);
};
