/*
 * Formats the exported table's cells. The heading is the translated Time name followed by each
 * column's heading. Values are written as bits or as scaled fixed-point numbers. Times are written
 * as local ISO text. AppendTime keeps the text of the last minute written, so rows in the same
 * minute only add seconds and milliseconds.
 */
#include "csv_rows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdlib>

namespace {

constexpr qint64 kMinuteMs = 60'000;

// Local offsets change on whole minutes, so one minute has one offset.
QByteArray OffsetText(int offsetSeconds) {
    // Example: an offset of -5400 seconds is 90 minutes, written as -01:30.
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offsetSeconds < 0 ? '-' : '+')
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Writes exactly width digits, padded with leading zeros; for example, 7 at width 3 gives 007.
// width must be at most 8, the size of the buffer.
void AppendDigits(QByteArray& out, int value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

} // namespace

CsvRows::CsvRows(std::vector<CsvColumn> columns) : columns_(std::move(columns)) {}

QByteArray CsvRows::Heading() const {
    QString heading = QCoreApplication::translate("TrendLines", "Time");
    for (const CsvColumn& column : columns_) {
        heading += ',' + column.heading;
    }
    return heading.toUtf8() + '\n';
}

void CsvRows::AppendValue(QByteArray& out, const TrendSeries& series, std::uint16_t raw) {
    if (series.bit >= 0) {
        out += BitSet(raw, static_cast<std::uint8_t>(series.bit)) ? '1' : '0';
        return;
    }
    char text[32];
    // to_chars does not depend on the locale, and with fixed format and the series' decimals it
    // writes 12.5 at two decimals as 12.50.
    const auto written = std::to_chars(text, text + sizeof text, series.quantity->Scaled(raw),
                                       std::chars_format::fixed, series.decimals());
    out.append(text, static_cast<int>(written.ptr - text));
}

void CsvRows::AppendTime(QByteArray& out, qint64 timeMs) {
    // The double modulo keeps withinMs in 0 to 59999 for times before the epoch too: -1 ms gives
    // 59999, and minuteMs -60000.
    const qint64 withinMs = ((timeMs % kMinuteMs) + kMinuteMs) % kMinuteMs;
    const qint64 minuteMs = timeMs - withinMs;
    // minuteMs_ starts at -1, which is no minute's start, so the first row always works out its
    // prefix and offset.
    if (minuteMs != minuteMs_) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(minuteMs);
        minutePrefix_ = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:")).toLatin1();
        offset_ = OffsetText(local.offsetFromUtc());
        minuteMs_ = minuteMs;
    }
    out += minutePrefix_;
    AppendDigits(out, static_cast<int>(withinMs / 1000), 2);
    out += '.';
    AppendDigits(out, static_cast<int>(withinMs % 1000), 3);
    out += offset_;
}
