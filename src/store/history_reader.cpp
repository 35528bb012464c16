/*
 * Read-only queries on a connection opened by OpenForReading, with statements prepared on each
 * call. Columns picks a tier through TierFor, sizes each block's vector to the column count, then
 * fills it from answers or from minute or hour summaries; ColumnOf maps a time to its column.
 * ForEachAnswer and ForEachEvent stream rows in time order to a callback that can stop them.
 */
#include "history_reader.h"

#include <algorithm>
#include <sqlite3.h>

#include "history_db.h"
#include "history_fault.h"
#include "store_reading.h"

namespace {

// Example: from 0 to 600,000 in 10 columns, time 125,000 gives 125,000 × 10 / 600,000 = 2. Earlier
// times clamp to column 0 and later ones to column 9. A span of at least 1 keeps the division
// defined when toMs is not after fromMs.
std::size_t ColumnOf(const HistoryColumns& columns, std::int64_t timeMs) {
    const std::int64_t span = std::max<std::int64_t>(columns.toMs - columns.fromMs, 1);
    const std::int64_t count = static_cast<std::int64_t>(columns.columns());
    const std::int64_t column = (timeMs - columns.fromMs) * count / span;
    return static_cast<std::size_t>(std::clamp<std::int64_t>(column, 0, count - 1));
}

} // namespace

// The inverse of ColumnOf: column 3 of 0 to 600,000 in 10 columns starts at 180,000. The max with
// 1 avoids dividing by zero when there are no columns.
std::int64_t HistoryColumns::ColumnStart(std::size_t column) const {
    return fromMs + (toMs - fromMs) * static_cast<std::int64_t>(column) /
                        static_cast<std::int64_t>(std::max<std::size_t>(columns(), 1));
}

HistoryReader::HistoryReader(const std::string& path) : db_(OpenForReading(path)) {}

std::vector<StoredLine> HistoryReader::Lines() {
    std::vector<StoredLine> lines;
    SqliteStatement select(db_, "SELECT id, port, address FROM lines ORDER BY port, address");
    while (select.Step()) {
        lines.push_back(
            {select.Int(0), {select.Text(1), static_cast<std::uint8_t>(select.Int(2))}});
    }
    return lines;
}

std::optional<std::int64_t> HistoryReader::FindLine(const HistoryLine& line) {
    SqliteStatement select(db_, "SELECT id FROM lines WHERE port = ?1 AND address = ?2");
    select.Bind(1, line.port).Bind(2, line.address);
    if (!select.Step()) {
        return std::nullopt;
    }
    return select.Int(0);
}

std::optional<std::int64_t> HistoryReader::LatestLine() {
    // A line without answers has a NULL max. SQLite sorts NULL lowest, so that line comes last in
    // DESC order. The second query confirms that the top line has answers at all.
    SqliteStatement select(db_, "SELECT id FROM lines ORDER BY (SELECT max(time) FROM answers "
                                "WHERE line = lines.id) DESC LIMIT 1");
    if (!select.Step()) {
        return std::nullopt;
    }
    const std::int64_t id = select.Int(0);
    SqliteStatement any(db_, "SELECT 1 FROM answers WHERE line = ?1 LIMIT 1");
    any.Bind(1, id);
    return any.Step() ? std::optional(id) : std::nullopt;
}

std::vector<StoredLine> HistoryReader::LinesWithAnswers(std::int64_t fromMs, std::int64_t toMs) {
    std::vector<StoredLine> lines = Lines();
    SqliteStatement any(db_, "SELECT 1 FROM answers WHERE line = ?1 AND time >= ?2 "
                             "AND time < ?3 LIMIT 1");
    // One statement serves every line and is reset between them. Lines without an answer in the
    // span are erased.
    std::erase_if(lines, [&](const StoredLine& line) {
        any.Bind(1, line.id).Bind(2, fromMs).Bind(3, toMs);
        const bool found = any.Step();
        any.Reset();
        return !found;
    });
    return lines;
}

bool HistoryReader::ForEachAnswer(std::int64_t line, std::int64_t fromMs, std::int64_t toMs,
                                  const std::function<bool(const HistoryAnswer&)>& each) {
    SqliteStatement select(db_, "SELECT time, block, registers FROM answers WHERE line = ?1 "
                                "AND time >= ?2 AND time < ?3 ORDER BY time, block");
    select.Bind(1, line).Bind(2, fromMs).Bind(3, toMs);
    while (select.Step()) {
        // UnpackRegisters throws std::invalid_argument on a blob that does not hold ten registers,
        // which ends the walk.
        const HistoryAnswer answer{select.Int(0), static_cast<std::uint8_t>(select.Int(1)),
                                   UnpackRegisters(select.Blob(2))};
        if (!each(answer)) {
            return false;
        }
    }
    return true;
}

bool HistoryReader::ForEachEvent(std::int64_t line, std::int64_t fromMs, std::int64_t toMs,
                                 const std::function<bool(const HistoryEvent&)>& each) {
    SqliteStatement select(db_, "SELECT time, change, detail FROM events WHERE line = ?1 "
                                "AND time >= ?2 AND time < ?3 ORDER BY time");
    select.Bind(1, line).Bind(2, fromMs).Bind(3, toMs);
    while (select.Step()) {
        // An event whose change name is unknown is skipped, not passed to each, and the walk goes
        // on.
        const std::optional<LineChange> change = LineChangeNamed(select.Text(1));
        if (change && !each(HistoryEvent{select.Int(0), *change, select.Text(2)})) {
            return false;
        }
    }
    return true;
}

HistoryTier HistoryReader::TierFor(std::int64_t line, std::int64_t fromMs, std::int64_t toMs,
                                   int columns) {
    // Example: a day over 1,000 columns gives 86,400 ms per column, so Minutes is used. An hour
    // over 1,000 columns gives 3,600 ms, so answers are used only if the line's oldest kept answer
    // is at or before fromMs; otherwise minute summaries are used.
    const std::int64_t width = (toMs - fromMs) / std::max(columns, 1);
    if (width >= kHourMs) {
        return HistoryTier::Hours;
    }
    if (width >= kMinuteMs) {
        return HistoryTier::Minutes;
    }
    SqliteStatement oldest(db_, "SELECT min(time) FROM answers WHERE line = ?1");
    oldest.Bind(1, line);
    const bool answersKept = oldest.Step() && !oldest.IsNull(0) && oldest.Int(0) <= fromMs;
    return answersKept ? HistoryTier::Answers : HistoryTier::Minutes;
}

HistoryColumns HistoryReader::Columns(std::int64_t line, std::int64_t fromMs, std::int64_t toMs,
                                      int columns) {
    HistoryColumns result;
    result.fromMs = fromMs;
    result.toMs = toMs;
    result.tier = TierFor(line, fromMs, toMs, columns);
    for (std::vector<BlockSummary>& block : result.blocks) {
        // Zero or negative columns still yield one column.
        block.resize(static_cast<std::size_t>(std::max(columns, 1)));
    }
    switch (result.tier) {
    case HistoryTier::Answers:
        AnswersInto(result, line);
        break;
    case HistoryTier::Minutes:
        SummariesInto(result, line, "minutes", kMinuteMs);
        break;
    case HistoryTier::Hours:
        SummariesInto(result, line, "hours", kHourMs);
        break;
    }
    return result;
}

// A row that begins before the span but reaches into it counts in the first column.
void HistoryReader::SummariesInto(HistoryColumns& columns, std::int64_t line, const char* table,
                                  std::int64_t unitMs) {
    SqliteStatement select(db_, std::string("SELECT start, block, count, summary FROM ") + table +
                                    " WHERE line = ?1 AND start >= ?2 AND start < ?3");
    // The lower bound is floored to the unit, so a row that began before fromMs is included.
    // Example: a fromMs of 90,000 with minutes asks from 60,000, and ColumnOf clamps that row into
    // column 0.
    select.Bind(1, line).Bind(2, FloorTo(columns.fromMs, unitMs)).Bind(3, columns.toMs);
    while (select.Step()) {
        const auto block = static_cast<std::uint8_t>(select.Int(1));
        // A block number outside the array has nowhere to go and is skipped.
        if (block >= kBlockCount) {
            continue;
        }
        const BlockSummary summary =
            DecodeSummary(block, static_cast<std::uint32_t>(select.Int(2)), select.Blob(3));
        // Several rows landing in one column merge into a single summary.
        columns.blocks[block][ColumnOf(columns, select.Int(0))].Merge(block, summary);
    }
}

void HistoryReader::AnswersInto(HistoryColumns& columns, std::int64_t line) {
    ForEachAnswer(line, columns.fromMs, columns.toMs, [&columns](const HistoryAnswer& answer) {
        if (answer.block < kBlockCount) {
            // Each answer adds its registers to its column's summary.
            columns.blocks[answer.block][ColumnOf(columns, answer.timeMs)].Take(answer.block,
                                                                                answer.registers);
        }
        return true;
    });
}

void HistoryReader::Interrupt() {
    // Acts only on this reader's connection; queries of other connections go on.
    sqlite3_interrupt(db_.get());
}
