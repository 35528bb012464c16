/*
 * Reads the alarm journal and saved alarm states from a store opened for reading. Page and ForEach
 * both go through Select, which builds one statement from the filter and a (run, seq) cursor. They
 * then turn each row into a JournalRow with RowOf, dropping rows it cannot read. LatestStates
 * reads the alarm_states table on its own.
 */
#include "journal_reader.h"

#include <sqlite3.h>

#include "history_fault.h"
#include "history_schema.h"
#include "journal_db.h"
#include "store_reading.h"

namespace {

// Order matters: RowOf reads these columns by position, run at 0 through text at 14.
constexpr const char* kColumns = "run, seq, time, event, alarm, state, chattering, shelved, "
                                 "duration, count, reg, value, code, user, text";

// A row the panel cannot make sense of (an event or alarm of a newer panel) is read as
// far as it can be: unknown alarms belong to none, unknown events are skipped.
std::optional<JournalRow> RowOf(const SqliteStatement& row) {
    const std::optional<JournalEvent> event = EventWithKey(row.Text(3));
    if (!event) {
        return std::nullopt;
    }
    JournalRow read;
    read.run = row.Int(0);
    JournalEntry& entry = read.entry;
    entry.seq = static_cast<std::uint64_t>(row.Int(1));
    entry.timeMs = row.Int(2);
    entry.event = *event;
    if (!row.IsNull(4)) {
        entry.alarm = AlarmWithKey(row.Text(4));
    }
    if (!row.IsNull(5)) {
        // A state key this panel does not know reads as Normal.
        entry.state = StateWithKey(row.Text(5)).value_or(AlarmState::Normal);
    }
    entry.chattering = row.Int(6) != 0;
    entry.shelved = row.Int(7) != 0;
    if (!row.IsNull(8)) {
        entry.durationMs = row.Int(8);
    }
    entry.count = static_cast<std::uint32_t>(row.Int(9));
    entry.reg = static_cast<std::uint8_t>(row.Int(10));
    entry.value = static_cast<std::uint16_t>(row.Int(11));
    entry.code = static_cast<std::uint8_t>(row.Int(12));
    entry.user = row.Text(13);
    entry.text = row.Text(14);
    return read;
}

std::optional<std::int64_t> OptionalInt(const SqliteStatement& row, int column) {
    return row.IsNull(column) ? std::nullopt : std::optional<std::int64_t>(row.Int(column));
}

} // namespace

JournalReader::JournalReader(const std::string& path) : db_(OpenForReading(path)) {}

std::optional<AlarmStates> JournalReader::LatestStates() {
    // Only the line with the greatest written time is read, so the states returned all belong to
    // one line.
    SqliteStatement select(db_, R"sql(
        SELECT alarm, state, rose, cleared, shelved_until, shelved_by, shelve_reason
        FROM alarm_states
        WHERE line = (SELECT line FROM alarm_states ORDER BY written DESC LIMIT 1)
    )sql");
    AlarmStates states;
    while (select.Step()) {
        const AlarmId alarm = AlarmWithKey(select.Text(0));
        const std::optional<AlarmState> state = StateWithKey(select.Text(1));
        // Rows with an unknown alarm or state are left out; if none remain, or the table is empty,
        // the result is empty.
        if (alarm == kNoAlarm || !state) {
            continue;
        }
        SavedAlarm saved;
        saved.alarm = alarm;
        saved.state = *state;
        saved.roseMs = select.Int(2);
        saved.clearedMs = OptionalInt(select, 3);
        saved.shelvedUntilMs = OptionalInt(select, 4);
        saved.shelvedBy = select.Text(5);
        saved.shelveReason = select.Text(6);
        states.alarms.push_back(std::move(saved));
    }
    if (states.alarms.empty()) {
        return std::nullopt;
    }
    return states;
}

std::vector<JournalRow> JournalReader::Page(const JournalFilter& filter,
                                            const JournalCursor& before, std::size_t count) {
    std::vector<JournalRow> page;
    // The limit is applied in SQL before unreadable rows are dropped, so a page may hold fewer
    // than count rows while older ones remain.
    SqliteStatement select = Select(filter, before, true, count);
    while (select.Step()) {
        if (std::optional<JournalRow> row = RowOf(select)) {
            page.push_back(std::move(*row));
        }
    }
    return page;
}

bool JournalReader::ForEach(const JournalFilter& filter, const JournalCursor& before,
                            const std::function<bool(const JournalRow&)>& each) {
    // Oldest first and unbounded; returns false only when each asks to stop.
    SqliteStatement select = Select(filter, before, false, std::nullopt);
    while (select.Step()) {
        const std::optional<JournalRow> row = RowOf(select);
        if (row && !each(*row)) {
            return false;
        }
    }
    return true;
}

// The kinds wanted are spelled into the statement (they are the panel's own keys); every
// value that comes from outside is bound.
SqliteStatement JournalReader::Select(const JournalFilter& filter, const JournalCursor& before,
                                      bool newestFirst, std::optional<std::size_t> limit) {
    // The row-value comparison keeps only rows strictly before the cursor: before (3, 10) admits
    // (3, 9) and (2, 500) but not (3, 10).
    std::string sql =
        std::string("SELECT ") + kColumns + " FROM journal WHERE (run, seq) < (?1, ?2)";
    std::string kinds;
    for (std::size_t i = 0; i < kJournalKindCount; ++i) {
        const auto kind = static_cast<JournalKind>(i);
        if ((filter.kinds & JournalFilter::Bit(kind)) != 0) {
            kinds += std::string(kinds.empty() ? "" : ", ") + "'" + std::string(KeyOf(kind)) + "'";
        }
    }
    // With no kind chosen the list is empty, and SQLite matches no row.
    sql += " AND kind IN (" + kinds + ")";
    // Parameters keep fixed numbers whether or not their clause is added, so the binds below match
    // by number alone. fromMs is inclusive and toMs exclusive.
    if (filter.alarm != kNoAlarm) {
        sql += " AND alarm = ?3";
    }
    if (filter.fromMs) {
        sql += " AND time >= ?4";
    }
    if (filter.toMs) {
        sql += " AND time < ?5";
    }
    sql += newestFirst ? " ORDER BY run DESC, seq DESC" : " ORDER BY run, seq";
    if (limit) {
        sql += " LIMIT ?6";
    }
    SqliteStatement select(db_, sql);
    select.Bind(1, before.run).Bind(2, static_cast<std::int64_t>(before.seq));
    if (filter.alarm != kNoAlarm) {
        select.Bind(3, AlarmOf(filter.alarm).key);
    }
    if (filter.fromMs) {
        select.Bind(4, *filter.fromMs);
    }
    if (filter.toMs) {
        select.Bind(5, *filter.toMs);
    }
    if (limit) {
        select.Bind(6, static_cast<std::int64_t>(*limit));
    }
    return select;
}
