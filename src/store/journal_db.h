#pragma once

// Writing the alarm journal on the store's writer connection: entries, and each line's
// alarm states. Not thread-safe: the writer's thread uses it. Every failure throws a
// SqliteError.

#include <cstdint>

#include "journal_rows.h"
#include "sqlite_db.h"

class JournalDb {
public:
    explicit JournalDb(SqliteDb& db);

    // An entry already kept (the same run and number, handed over again after recording
    // was switched off and on) is kept once.
    void Insert(std::int64_t line, const JournalRow& row);
    // The line's alarm states, replacing what was kept for it.
    void SaveStates(std::int64_t line, const AlarmStates& states, std::int64_t nowMs);

private:
    SqliteStatement insert_;
    SqliteStatement saveState_;
};
