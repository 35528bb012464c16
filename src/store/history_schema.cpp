#include "history_schema.h"

#include <array>
#include <string>

#include "history_fault.h"
#include "journal_schema.h"
#include "sqlite_db.h"

namespace {

// Version 1: answers with their line, line events, summaries of minutes and hours.
// Answers, minutes and hours are keyed by line and time: a span of a line is one range
// of the key, in time order, and no second index is kept.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE lines (
    id INTEGER PRIMARY KEY,
    port TEXT NOT NULL,
    address INTEGER NOT NULL,
    UNIQUE (port, address)
);
CREATE TABLE answers (
    line INTEGER NOT NULL,
    time INTEGER NOT NULL,
    block INTEGER NOT NULL,
    registers BLOB NOT NULL,
    PRIMARY KEY (line, time, block)
) WITHOUT ROWID;
CREATE TABLE events (
    line INTEGER NOT NULL,
    time INTEGER NOT NULL,
    change TEXT NOT NULL,
    detail TEXT NOT NULL
);
CREATE INDEX events_by_line_time ON events (line, time);
CREATE TABLE minutes (
    line INTEGER NOT NULL,
    start INTEGER NOT NULL,
    block INTEGER NOT NULL,
    count INTEGER NOT NULL,
    summary BLOB NOT NULL,
    PRIMARY KEY (line, start, block)
) WITHOUT ROWID;
CREATE TABLE hours (
    line INTEGER NOT NULL,
    start INTEGER NOT NULL,
    block INTEGER NOT NULL,
    count INTEGER NOT NULL,
    summary BLOB NOT NULL,
    PRIMARY KEY (line, start, block)
) WITHOUT ROWID;
)sql";

// Step i brings version i to version i + 1. Version 2 adds the alarm journal.
constexpr std::array<const char*, kHistorySchemaVersion> kSteps{kVersion1, kJournalTables};

struct Found {
    std::int64_t applicationId;
    std::int64_t version;
    std::int64_t tables;
};

Found Inspect(SqliteDb& db) {
    // Reading the schema is what makes SQLite look at the file: a file that is not a
    // database, or one cut short, fails here.
    const std::int64_t tables = db.QueryInt("SELECT count(*) FROM sqlite_schema");
    return {db.QueryInt("PRAGMA application_id"), db.QueryInt("PRAGMA user_version"), tables};
}

void CheckOurs(const Found& found) {
    const bool empty = found.applicationId == 0 && found.version == 0 && found.tables == 0;
    if (!empty && found.applicationId != kHistoryApplicationId) {
        throw HistoryError(HistoryFault::NotADatabase, "another program's database");
    }
    if (found.version > kHistorySchemaVersion) {
        throw HistoryError(HistoryFault::TooNew, "schema version " + std::to_string(found.version) +
                                                     ", this panel knows up to " +
                                                     std::to_string(kHistorySchemaVersion));
    }
}

} // namespace

void PrepareSchema(SqliteDb& db) {
    Found found = Inspect(db);
    CheckOurs(found);
    // Each step looks again under the write lock: another panel may have made the
    // same step meanwhile.
    while (found.version < kHistorySchemaVersion) {
        SqliteTransaction transaction(db);
        found = Inspect(db);
        CheckOurs(found);
        if (found.version < kHistorySchemaVersion) {
            db.Exec(kSteps.at(static_cast<std::size_t>(found.version)));
            db.Exec(("PRAGMA application_id = " + std::to_string(kHistoryApplicationId)).c_str());
            db.Exec(("PRAGMA user_version = " + std::to_string(found.version + 1)).c_str());
            ++found.version;
        }
        transaction.Commit();
    }
}

void CheckSchemaKnown(SqliteDb& db) {
    CheckOurs(Inspect(db));
}

void CheckSchemaReadable(SqliteDb& db) {
    const Found found = Inspect(db);
    CheckOurs(found);
    if (found.version < kHistorySchemaVersion) {
        throw HistoryError(HistoryFault::Io, "the store has not been brought up to date yet");
    }
}
