#pragma once

// Reading the alarm journal from the history store, on a connection of its own that never
// writes: the alarm states a run left for the next, and the entries of earlier runs, a
// page at a time or all in order. One thread uses a reader.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "journal.h"
#include "journal_rows.h"
#include "sqlite_db.h"

class JournalReader {
public:
    // Throws a HistoryError (NoStore when there is no file, TooNew, NotADatabase, ...) or a
    // SqliteError. A store not yet brought up to date by a writer has no journal: Io.
    explicit JournalReader(const std::string& path);

    // The states kept for the line whose states were written last; none in a store
    // without any.
    std::optional<AlarmStates> LatestStates();

    // Up to `count` entries that pass the filter, newest first (by run, then number), all
    // before the cursor.
    std::vector<JournalRow> Page(const JournalFilter& filter, const JournalCursor& before,
                                 std::size_t count);
    // Every such entry, oldest first, until `each` returns false; false if it did.
    bool ForEach(const JournalFilter& filter, const JournalCursor& before,
                 const std::function<bool(const JournalRow&)>& each);

private:
    SqliteStatement Select(const JournalFilter& filter, const JournalCursor& before,
                           bool newestFirst, std::optional<std::size_t> limit);

    SqliteDb db_;
};
