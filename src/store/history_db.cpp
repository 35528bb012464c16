/*
 * Keeps a panel's polling history in one SQLite file: each port and address pair gets a row id in
 * lines, raw answers are kept per line and millisecond with their registers packed two bytes each,
 * and minutes and hours hold per-block summaries built from the finer table below them. Line
 * changes go to events under fixed text names. Opening checks that the file's schema is known
 * before anything changes it, then switches to a write-ahead log and prepares the schema. Most
 * statements are prepared once in the constructor, bound per call and reset after reading. Old
 * rows are removed by age in bounded slices, one table and one line per call, so no single
 * transaction grows large.
 */
#include "history_db.h"

#include <array>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

#include "history_fault.h"
#include "history_schema.h"

namespace {

// The write-ahead log is cut back to this after a checkpoint that found it larger.
constexpr const char* kJournalLimit = "PRAGMA journal_size_limit = 4194304";

// Rows removed for age per transaction: an hour of answers, a day of minutes, a month of
// hours or events; a few thousand rows at most at one answer a second.
constexpr std::int64_t kAnswerChunkMs = kHourMs;
// A day of minutes is 1440 start times per block for one line, so a chunk stays near the size of
// an hour of answers.
constexpr std::int64_t kMinuteChunkMs = kDayMs;
constexpr std::int64_t kLongChunkMs = 30 * kDayMs;

// The busy wait is installed before the first statement, so even the schema check waits on a
// locked file instead of failing at once.
SqliteDb OpenPrepared(const std::string& path, std::function<bool(int)> busyWait) {
    SqliteDb db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (busyWait) {
        db.SetBusyWait(std::move(busyWait));
    }
    // A file this panel does not know is left exactly as it is found.
    CheckSchemaKnown(db);
    if (db.QueryText("PRAGMA journal_mode = WAL") != "wal") {
        throw HistoryError(HistoryFault::Io, "the file system does not allow a write-ahead log");
    }
    // In WAL mode NORMAL syncs at checkpoints rather than on each commit; the newest commits may
    // be lost on power failure, but the file stays consistent.
    db.Exec("PRAGMA synchronous = NORMAL");
    db.Exec(kJournalLimit);
    PrepareSchema(db);
    return db;
}

// These strings are what events.change stores and what LineChangeNamed matches, so renaming one
// leaves existing rows unreadable as a change.
const char* ChangeName(LineChange change) {
    switch (change) {
    case LineChange::PortOpened:
        return "port-opened";
    case LineChange::PortClosed:
        return "port-closed";
    case LineChange::DeviceLost:
        return "device-lost";
    case LineChange::PortReopened:
        return "port-reopened";
    case LineChange::PollingOn:
        return "polling-on";
    case LineChange::PollingOff:
        return "polling-off";
    }
    // Reached only for a value outside the six enumerators, such as an integer cast to LineChange.
    throw std::invalid_argument("no such line change");
}

} // namespace

// Big-endian, two bytes per register: 0x1234 becomes 0x12 then 0x34, so the blob is twice as many
// bytes as there are registers.
std::vector<std::uint8_t> PackRegisters(const HistoryRegisters& registers) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * registers.size());
    for (const std::uint16_t value : registers) {
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    }
    return bytes;
}

// The blob must be exactly twice as many bytes as a default HistoryRegisters holds values; any
// other length throws and returns nothing partial.
HistoryRegisters UnpackRegisters(std::span<const std::uint8_t> bytes) {
    HistoryRegisters registers{};
    if (bytes.size() != 2 * registers.size()) {
        throw std::invalid_argument("stored registers of the wrong length");
    }
    for (std::size_t i = 0; i < registers.size(); ++i) {
        // Both bytes are promoted to int before the shift, so 0x12 and 0x34 give 0x1234 without
        // overflow.
        registers[i] = static_cast<std::uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    }
    return registers;
}

// A linear search over the six names; unknown text gives nullopt rather than an exception.
std::optional<LineChange> LineChangeNamed(std::string_view name) {
    for (const LineChange change :
         {LineChange::PortOpened, LineChange::PortClosed, LineChange::DeviceLost,
          LineChange::PortReopened, LineChange::PollingOn, LineChange::PollingOff}) {
        if (name == ChangeName(change)) {
            return change;
        }
    }
    return std::nullopt;
}

std::string_view LineChangeName(LineChange change) {
    return ChangeName(change);
}

// Preparing every statement here means a schema that does not match them fails construction
// instead of a later insert.
HistoryDb::HistoryDb(const std::string& path, std::function<bool(int)> busyWait)
    : db_(OpenPrepared(path, std::move(busyWait))),
      lineSelect_(db_, "SELECT id FROM lines WHERE port = ?1 AND address = ?2"),
      lineInsert_(db_, "INSERT INTO lines (port, address) VALUES (?1, ?2)"),
      answerInsert_(db_, "INSERT INTO answers (line, time, block, registers) "
                         "VALUES (?1, ?2, ?3, ?4)"),
      eventInsert_(db_, "INSERT INTO events (line, time, change, detail) VALUES (?1, ?2, ?3, ?4)"),
      minuteAnswers_(db_, "SELECT block, registers FROM answers "
                          "WHERE line = ?1 AND time >= ?2 AND time < ?3"),
      minuteUpsert_(db_, "INSERT OR REPLACE INTO minutes (line, start, block, count, summary) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)"),
      hourMinutes_(db_, "SELECT block, count, summary FROM minutes "
                        "WHERE line = ?1 AND start >= ?2 AND start < ?3"),
      hourUpsert_(db_, "INSERT OR REPLACE INTO hours (line, start, block, count, summary) "
                       "VALUES (?1, ?2, ?3, ?4, ?5)"),
      journal_(db_) {}

// The select is reset before any insert so it no longer holds a read; a new line's id is the rowid
// SQLite just assigned.
std::int64_t HistoryDb::LineId(const HistoryLine& line) {
    lineSelect_.Bind(1, line.port).Bind(2, line.address);
    const bool found = lineSelect_.Step();
    const std::int64_t id = found ? lineSelect_.Int(0) : 0;
    lineSelect_.Reset();
    if (found) {
        return id;
    }
    lineInsert_.Bind(1, line.port).Bind(2, line.address).Run();
    return sqlite3_last_insert_rowid(db_.get());
}

// The address column is narrowed to eight bits as it is read.
std::vector<StoredLine> HistoryDb::Lines() {
    std::vector<StoredLine> lines;
    SqliteStatement select(db_, "SELECT id, port, address FROM lines ORDER BY id");
    while (select.Step()) {
        lines.push_back(
            {select.Int(0), {select.Text(1), static_cast<std::uint8_t>(select.Int(2))}});
    }
    return lines;
}

// Line, block and registers are bound once; only the time moves. On a primary-key clash the answer
// is retried one millisecond later, so two answers at 1000 ms are stored at 1000 and 1001. Any
// other error is rethrown.
void HistoryDb::InsertAnswer(std::int64_t line, const HistoryAnswer& answer) {
    const std::vector<std::uint8_t> registers = PackRegisters(answer.registers);
    answerInsert_.Bind(1, line).Bind(3, answer.block).BindBlob(4, registers);
    for (std::int64_t timeMs = answer.timeMs;; ++timeMs) {
        answerInsert_.Bind(2, timeMs);
        try {
            answerInsert_.Run();
            return;
        } catch (const SqliteError& error) {
            if (error.code() != SQLITE_CONSTRAINT_PRIMARYKEY) {
                throw;
            }
        }
    }
}

void HistoryDb::InsertEvent(std::int64_t line, const HistoryEvent& event) {
    eventInsert_.Bind(1, line)
        .Bind(2, event.timeMs)
        .Bind(3, ChangeName(event.change))
        .Bind(4, event.detail)
        .Run();
}

// Minutes and hours share the same five-parameter order, so one binder serves both upserts; INSERT
// OR REPLACE lets a recomputed summary overwrite the row it conflicts with.
void HistoryDb::WriteSummary(SqliteStatement& upsert, std::int64_t line, std::int64_t startMs,
                             std::uint8_t block, const BlockSummary& summary) {
    const std::vector<std::uint8_t> bytes = EncodeSummary(block, summary);
    upsert.Bind(1, line)
        .Bind(2, startMs)
        .Bind(3, block)
        .Bind(4, summary.count)
        .BindBlob(5, bytes)
        .Run();
}

// Reads the half-open span from startMs to startMs plus kMinuteMs. Rows with a block outside the
// array are skipped, and a block with no answers writes nothing, leaving any earlier row for it
// untouched.
void HistoryDb::SummarizeMinute(std::int64_t line, std::int64_t startMs) {
    std::array<BlockSummary, kBlockCount> blocks{};
    minuteAnswers_.Bind(1, line).Bind(2, startMs).Bind(3, startMs + kMinuteMs);
    while (minuteAnswers_.Step()) {
        const auto block = static_cast<std::uint8_t>(minuteAnswers_.Int(0));
        if (block < kBlockCount) {
            blocks[block].Take(block, UnpackRegisters(minuteAnswers_.Blob(1)));
        }
    }
    minuteAnswers_.Reset();
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        if (blocks[block].count > 0) {
            WriteSummary(minuteUpsert_, line, startMs, block, blocks[block]);
        }
    }
}

void HistoryDb::WriteMinute(std::int64_t line, std::int64_t startMs, std::uint8_t block,
                            const BlockSummary& summary) {
    WriteSummary(minuteUpsert_, line, startMs, block, summary);
}

// Same shape as SummarizeMinute one level up: minute summaries are decoded with their stored count
// and merged per block into one hour row.
void HistoryDb::RollUpHour(std::int64_t line, std::int64_t startMs) {
    std::array<BlockSummary, kBlockCount> blocks{};
    hourMinutes_.Bind(1, line).Bind(2, startMs).Bind(3, startMs + kHourMs);
    while (hourMinutes_.Step()) {
        const auto block = static_cast<std::uint8_t>(hourMinutes_.Int(0));
        if (block < kBlockCount) {
            blocks[block].Merge(
                block, DecodeSummary(block, static_cast<std::uint32_t>(hourMinutes_.Int(1)),
                                     hourMinutes_.Blob(2)));
        }
    }
    hourMinutes_.Reset();
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        if (blocks[block].count > 0) {
            WriteSummary(hourUpsert_, line, startMs, block, blocks[block]);
        }
    }
}

// Each answer time is floored to its minute; a minute is added only when it differs from the last
// one added.
std::vector<std::int64_t> HistoryDb::MinutesWithAnswersFrom(std::int64_t line,
                                                            std::int64_t fromMs) {
    std::vector<std::int64_t> minutes;
    SqliteStatement select(db_, "SELECT time FROM answers WHERE line = ?1 AND time >= ?2");
    select.Bind(1, line).Bind(2, fromMs);
    while (select.Step()) {
        const std::int64_t minute = FloorTo(select.Int(0), kMinuteMs);
        if (minutes.empty() || minutes.back() != minute) {
            minutes.push_back(minute);
        }
    }
    return minutes;
}

// max over no rows is NULL, which becomes nullopt.
std::optional<std::int64_t> HistoryDb::LastMinute(std::int64_t line) {
    SqliteStatement select(db_, "SELECT max(start) FROM minutes WHERE line = ?1");
    select.Bind(1, line);
    if (!select.Step() || select.IsNull(0)) {
        return std::nullopt;
    }
    return select.Int(0);
}

// Deletes at most chunkMs past the oldest row, never reaching beforeMs. With the oldest at 0, a
// cutoff at 10 h and an hour chunk, only rows before 1 h go. Returns false when the table has no
// rows for the line or none older than the cutoff.
bool HistoryDb::RemoveChunk(const char* table, const char* column, std::int64_t line,
                            std::int64_t beforeMs, std::int64_t chunkMs) {
    SqliteStatement oldest(db_, std::string("SELECT min(") + column + ") FROM " + table +
                                    " WHERE line = ?1");
    oldest.Bind(1, line);
    if (!oldest.Step() || oldest.IsNull(0) || oldest.Int(0) >= beforeMs) {
        return false;
    }
    const std::int64_t until = std::min(beforeMs, oldest.Int(0) + chunkMs);
    // The read is reset before the transaction begins so it does not stay open across the delete.
    oldest.Reset();
    SqliteTransaction transaction(db_);
    SqliteStatement remove(db_, std::string("DELETE FROM ") + table + " WHERE line = ?1 AND " +
                                    column + " < ?2");
    remove.Bind(1, line).Bind(2, until).Run();
    transaction.Commit();
    return true;
}

// The short-circuit stops at the first table that had something to remove, so each call removes
// one chunk at most; false means nothing is old anywhere. Events and journal use the summaries'
// retention.
bool HistoryDb::RemoveOldChunk(const HistoryRetention& retention, std::int64_t nowMs) {
    for (const StoredLine& line : Lines()) {
        if (RemoveChunk("answers", "time", line.id, nowMs - retention.answersMs, kAnswerChunkMs) ||
            RemoveChunk("minutes", "start", line.id, nowMs - retention.summariesMs,
                        kMinuteChunkMs) ||
            RemoveChunk("hours", "start", line.id, nowMs - retention.summariesMs, kLongChunkMs) ||
            RemoveChunk("events", "time", line.id, nowMs - retention.summariesMs, kLongChunkMs) ||
            RemoveChunk("journal", "time", line.id, nowMs - retention.summariesMs, kLongChunkMs)) {
            return true;
        }
    }
    return false;
}

// The earliest time among answers, minutes, hours and events of lines listed in lines; the journal
// is not counted, and nullopt means all four are empty.
std::optional<std::int64_t> HistoryDb::Oldest() {
    SqliteStatement select(db_, R"sql(
        SELECT min(oldest) FROM (
            SELECT (SELECT min(time) FROM answers WHERE line = id) AS oldest FROM lines
            UNION ALL SELECT (SELECT min(start) FROM minutes WHERE line = id) FROM lines
            UNION ALL SELECT (SELECT min(start) FROM hours WHERE line = id) FROM lines
            UNION ALL SELECT (SELECT min(time) FROM events WHERE line = id) FROM lines)
    )sql");
    if (!select.Step() || select.IsNull(0)) {
        return std::nullopt;
    }
    return select.Int(0);
}
