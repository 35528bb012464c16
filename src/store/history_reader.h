#pragma once

// Reading the history store, on a connection of its own: for drawing (each pixel
// column's lowest and highest value, from the coarsest rows that still fit a column)
// and for exporting (answers streamed in time order). It never writes. One thread uses
// a reader; Interrupt may come from any.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history_rows.h"
#include "history_summary.h"
#include "sqlite_db.h"

// The rows a span is drawn from: answers where a column is narrower than a minute (and
// answers are still kept for the span), minute summaries where it is narrower than an
// hour, hourly roll-ups beyond. A year on a screen is some 9,000 hourly rows a block
// rather than 525,600 minutes: what makes a year as quick to draw as a day.
enum class HistoryTier : std::uint8_t { Answers, Minutes, Hours };

struct HistoryColumns {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    HistoryTier tier = HistoryTier::Minutes;
    // Per block, one summary per column; a column of count 0 has nothing (a gap).
    std::array<std::vector<BlockSummary>, kBlockCount> blocks;

    std::size_t columns() const { return blocks[0].size(); }
    // The time where a column begins.
    std::int64_t ColumnStart(std::size_t column) const;
};

class HistoryReader {
public:
    // Throws a HistoryError (NoStore when there is no file, TooNew, NotADatabase, ...)
    // or a SqliteError.
    explicit HistoryReader(const std::string& path);

    std::vector<StoredLine> Lines();
    std::optional<std::int64_t> FindLine(const HistoryLine& line);
    // The line that answered last; none in a store without answers.
    std::optional<std::int64_t> LatestLine();
    // The lines with answers from fromMs up to (not including) toMs.
    std::vector<StoredLine> LinesWithAnswers(std::int64_t fromMs, std::int64_t toMs);

    // Each answer of the line from fromMs up to toMs, oldest first, until `each` returns
    // false; false if it did.
    bool ForEachAnswer(std::int64_t line, std::int64_t fromMs, std::int64_t toMs,
                       const std::function<bool(const HistoryAnswer&)>& each);
    bool ForEachEvent(std::int64_t line, std::int64_t fromMs, std::int64_t toMs,
                      const std::function<bool(const HistoryEvent&)>& each);

    // The span from fromMs up to toMs in `columns` equal columns, each holding the summary
    // of the rows that begin in it.
    HistoryColumns Columns(std::int64_t line, std::int64_t fromMs, std::int64_t toMs, int columns);
    HistoryTier TierFor(std::int64_t line, std::int64_t fromMs, std::int64_t toMs, int columns);

    // Ends the query under way on another thread: it throws a SqliteError
    // (SQLITE_INTERRUPT).
    void Interrupt();

private:
    void SummariesInto(HistoryColumns& columns, std::int64_t line, const char* table,
                       std::int64_t unitMs);
    void AnswersInto(HistoryColumns& columns, std::int64_t line);

    SqliteDb db_;
};
