#pragma once

// The rows of the exported table, one answer a row: its local time in ISO 8601 with
// milliseconds and offset, then a cell per column, empty where the column's block is not
// the answer's. Both exports (the trend window's and the command line's) write their
// rows here, so that their columns and the form of each cell cannot differ.

#include <QByteArray>
#include <QString>
#include <array>
#include <charconv>
#include <vector>

#include "trend_series.h"

// One column of the exported table: what it shows and its heading ("Name (unit)").
struct CsvColumn {
    TrendSeries series;
    QString heading;
};

class CsvRows {
public:
    explicit CsvRows(std::vector<CsvColumn> columns);

    // "Time,heading,heading,...\n".
    QByteArray Heading() const;

    // Appends the row of an answer of `block` at timeMs; registerOf(reg) gives the raw
    // value of a register of that block.
    template <typename RegisterOf>
    void Append(QByteArray& out, qint64 timeMs, std::uint8_t block, RegisterOf registerOf) {
        AppendTime(out, timeMs);
        for (const CsvColumn& column : columns_) {
            out += ',';
            if (column.series.block() == block) {
                AppendValue(out, column.series, registerOf(column.series.quantity->reg));
            }
        }
        out += '\n';
    }

    static void AppendValue(QByteArray& out, const TrendSeries& series, std::uint16_t raw);

private:
    void AppendTime(QByteArray& out, qint64 timeMs);

    std::vector<CsvColumn> columns_;
    // The local date, hour and minute ("2026-12-01T08:15:") and the offset ("+01:00")
    // of the minute last written: the rows of one minute share them.
    qint64 minuteMs_ = -1;
    QByteArray minutePrefix_;
    QByteArray offset_;
};
