/*
 * Writes journal entries and per-line alarm states through two statements, prepared once in the
 * constructor and bound afresh on each call. Both calls take the line's store id, which the caller
 * resolves.
 */
#include "journal_db.h"

#include <string>

namespace {

// An absent value becomes SQL NULL, which the reader turns back into an empty optional.
void BindOptional(SqliteStatement& statement, int index, const std::optional<std::int64_t>& value) {
    if (value) {
        statement.Bind(index, *value);
    } else {
        statement.BindNull(index);
    }
}

} // namespace

JournalDb::JournalDb(SqliteDb& db)
    : insert_(db, "INSERT OR IGNORE INTO journal (run, seq, line, time, kind, event, alarm, "
                  "state, chattering, shelved, duration, count, reg, value, code, user, text) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                  "?16, ?17)"),
      saveState_(db, "INSERT OR REPLACE INTO alarm_states (line, alarm, state, rose, cleared, "
                     "shelved_until, shelved_by, shelve_reason, written) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)") {}

void JournalDb::Insert(std::int64_t line, const JournalRow& row) {
    const JournalEntry& entry = row.entry;
    // Alarm and state columns are filled only for an alarm entry whose index lies within the alarm
    // table; any other entry stores NULL in both.
    const bool alarm = entry.kind() == JournalKind::Alarm && entry.alarm < kAlarmCount;
    insert_.Bind(1, row.run)
        .Bind(2, static_cast<std::int64_t>(entry.seq))
        .Bind(3, line)
        .Bind(4, entry.timeMs)
        .Bind(5, KeyOf(entry.kind()))
        .Bind(6, KeyOf(entry.event));
    if (alarm) {
        insert_.Bind(7, AlarmOf(entry.alarm).key).Bind(8, KeyOf(entry.state));
    } else {
        insert_.BindNull(7).BindNull(8);
    }
    insert_.Bind(9, entry.chattering ? 1 : 0).Bind(10, entry.shelved ? 1 : 0);
    BindOptional(insert_, 11, entry.durationMs);
    insert_.Bind(12, entry.count)
        .Bind(13, entry.reg)
        .Bind(14, entry.value)
        .Bind(15, entry.code)
        .Bind(16, entry.user)
        .Bind(17, entry.text)
        .Run();
}

void JournalDb::SaveStates(std::int64_t line, const AlarmStates& states, std::int64_t nowMs) {
    for (const SavedAlarm& saved : states.alarms) {
        // An index past kAlarmCount has no key to store under, so it is skipped.
        if (saved.alarm >= kAlarmCount) {
            continue;
        }
        saveState_.Bind(1, line)
            .Bind(2, AlarmOf(saved.alarm).key)
            .Bind(3, KeyOf(saved.state))
            .Bind(4, saved.roseMs);
        BindOptional(saveState_, 5, saved.clearedMs);
        BindOptional(saveState_, 6, saved.shelvedUntilMs);
        // written takes the caller's clock, so the reader's LatestStates picks the line whose
        // states were saved last.
        saveState_.Bind(7, saved.shelvedBy).Bind(8, saved.shelveReason).Bind(9, nowMs).Run();
    }
}
