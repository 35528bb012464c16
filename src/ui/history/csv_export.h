#pragma once

// A range of the store written out as the exported table, row by row as the store gives
// them: memory stays the same whatever the range, progress is reported as it goes, and
// the operator can stop it.

#include <QByteArrayView>
#include <cstdint>
#include <functional>

#include "csv_rows.h"

class HistoryReader;

struct CsvExportResult {
    enum class Outcome { Done, Cancelled, WriteFailed };
    Outcome outcome = Outcome::Done;
    qint64 rows = 0;
};

// Hands a piece of the text on; false when it could not be written (the writer knows why).
using CsvWrite = std::function<bool(QByteArrayView bytes)>;

// Called now and then with how far through the range the export is (0 to 1) and the
// rows written so far; false stops the export.
using CsvExportProgress = std::function<bool(double done, qint64 rows)>;

// The heading, then a row per answer of the line from fromMs up to (not including) toMs.
CsvExportResult ExportCsv(HistoryReader& reader, std::int64_t line, qint64 fromMs, qint64 toMs,
                          CsvRows& rows, const CsvWrite& write,
                          const CsvExportProgress& progress = {});
