#pragma once

// One connection to the store for writing, with its statements prepared: the writer
// thread's, and the generator's that makes stores for benchmarks. Not thread-safe: one
// thread uses it. Every failure throws a SqliteError.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history_rows.h"
#include "history_summary.h"
#include "journal_db.h"
#include "sqlite_db.h"

inline constexpr std::int64_t kMinuteMs = 60'000;
inline constexpr std::int64_t kHourMs = 60 * kMinuteMs;
inline constexpr std::int64_t kDayMs = 24 * kHourMs;

constexpr std::int64_t FloorTo(std::int64_t timeMs, std::int64_t unitMs) {
    const std::int64_t floor = timeMs / unitMs * unitMs;
    return floor > timeMs ? floor - unitMs : floor;
}

// The ten registers as stored: big-endian, as the controller sends them.
std::vector<std::uint8_t> PackRegisters(const HistoryRegisters& registers);
// Throws std::invalid_argument unless bytes hold ten registers.
HistoryRegisters UnpackRegisters(std::span<const std::uint8_t> bytes);

// The names line changes are stored under.
std::string_view LineChangeName(LineChange change);
std::optional<LineChange> LineChangeNamed(std::string_view name);

// How long each kind of row is kept.
struct HistoryRetention {
    std::int64_t answersMs = 30 * kDayMs;
    std::int64_t summariesMs = 5 * 365 * kDayMs; // minutes, hours, line events, the journal
};

class HistoryDb {
public:
    // Opens (making it if there is none) a store in WAL mode with synchronous=NORMAL and
    // brings its schema up to date. While another connection holds the lock, busyWait
    // decides whether to go on waiting (see SqliteDb::SetBusyWait); none: fail at once.
    // Throws a SqliteError or a HistoryError.
    explicit HistoryDb(const std::string& path, std::function<bool(int)> busyWait = {});

    SqliteDb& connection() { return db_; }
    JournalDb& journal() { return journal_; }

    std::int64_t LineId(const HistoryLine& line);
    std::vector<StoredLine> Lines();

    // A time already taken for the line and block moves on by a millisecond: after the
    // system clock is set back two answers can carry the same time, and both are kept.
    void InsertAnswer(std::int64_t line, const HistoryAnswer& answer);
    void InsertEvent(std::int64_t line, const HistoryEvent& event);

    // The minute that starts at startMs summarized again from its answers, and its
    // hour from its minutes. A block without answers in it keeps what it had.
    void SummarizeMinute(std::int64_t line, std::int64_t startMs);
    void RollUpHour(std::int64_t line, std::int64_t startMs);
    // A summary made elsewhere (the generator's older months, of which no answers remain).
    void WriteMinute(std::int64_t line, std::int64_t startMs, std::uint8_t block,
                     const BlockSummary& summary);

    // The starts of the minutes holding answers at or after fromMs, for the summaries
    // a crash left unwritten.
    std::vector<std::int64_t> MinutesWithAnswersFrom(std::int64_t line, std::int64_t fromMs);
    std::optional<std::int64_t> LastMinute(std::int64_t line);

    // Removes, in one transaction, at most one chunk of the rows older than retention
    // allows; false when there was nothing left to remove.
    bool RemoveOldChunk(const HistoryRetention& retention, std::int64_t nowMs);

    // The earliest time anything is kept for; none in an empty store.
    std::optional<std::int64_t> Oldest();

private:
    void WriteSummary(SqliteStatement& upsert, std::int64_t line, std::int64_t startMs,
                      std::uint8_t block, const BlockSummary& summary);
    bool RemoveChunk(const char* table, const char* column, std::int64_t line,
                     std::int64_t beforeMs, std::int64_t chunkMs);

    SqliteDb db_;
    SqliteStatement lineSelect_;
    SqliteStatement lineInsert_;
    SqliteStatement answerInsert_;
    SqliteStatement eventInsert_;
    SqliteStatement minuteAnswers_;
    SqliteStatement minuteUpsert_;
    SqliteStatement hourMinutes_;
    SqliteStatement hourUpsert_;
    JournalDb journal_;
};
