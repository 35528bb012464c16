/*
 * Fills two read-only number tables for the diagnostics view: per-event counters and response-time
 * figures. SetUpTable shapes each table once and creates every cell; each Refresh then writes
 * through SetText, which touches only cells whose text changed.
 */
#include "counters_table.h"

#include <QHeaderView>
#include <array>

#include "line_text.h"

namespace {

// Fixed rows, read-only, sized to their text: a small table that only changes numbers.
void SetUpTable(QTableWidget& table, const QStringList& rows, const QStringList& columns) {
    table.setRowCount(static_cast<int>(rows.size()));
    table.setColumnCount(static_cast<int>(columns.size()));
    table.setVerticalHeaderLabels(rows);
    table.setHorizontalHeaderLabels(columns);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setFocusPolicy(Qt::NoFocus);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 4 pixels.
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table.horizontalHeader()->setStretchLastSection(true);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header, rows and frame added up so all rows show without scrolling; with a 20-pixel header,
    // 4 rows of 18 and a 1-pixel frame, the height is 20 + 72 + 2 = 94.
    table.setFixedHeight(table.horizontalHeader()->sizeHint().height() +
                         table.rowCount() * table.verticalHeader()->defaultSectionSize() +
                         2 * table.frameWidth());
    // Every cell gets an item here, which SetText relies on when it reads item() without a check.
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table.setItem(row, column, item);
        }
    }
}

// Only a changed text is set, so an idle line repaints nothing.
void SetText(QTableWidget& table, int row, int column, const QString& text) {
    QTableWidgetItem* cell = table.item(row, column);
    if (cell->text() != text) {
        cell->setText(text);
    }
}

QString Ms(ResponseTimes::Duration duration) {
    // Through microseconds to keep one decimal: 1,234,567 ns becomes 1234 µs, shown as 1.2.
    return QString::number(
        std::chrono::duration_cast<std::chrono::microseconds>(duration).count() / 1000.0, 'f', 1);
}

} // namespace

CountersTable::CountersTable(QWidget* parent) : QTableWidget(parent) {
    QStringList rows;
    // The row index is the event's numeric value, the same mapping Refresh uses.
    for (std::size_t event = 0; event < kLineEventCount; ++event) {
        rows << LineText::CounterName(static_cast<LineEvent>(event));
    }
    SetUpTable(*this, rows, {tr("Since start"), tr("Since opened")});
}

void CountersTable::Refresh(const LineRecord& record) {
    for (std::size_t index = 0; index < kLineEventCount; ++index) {
        const auto event = static_cast<LineEvent>(index);
        const int row = static_cast<int>(index);
        SetText(*this, row, 0, QString::number(record.count(event, LineRecord::Span::SinceStart)));
        // Port events have no count since opening; their second cell stays empty.
        SetText(*this, row, 1,
                IsPortEvent(event)
                    ? QString()
                    : QString::number(record.count(event, LineRecord::Span::SinceOpened)));
    }
}

ResponseTimesTable::ResponseTimesTable(QWidget* parent) : QTableWidget(parent) {
    SetUpTable(*this, {tr("Last"), tr("Median"), tr("95th percentile"), tr("Maximum")}, {tr("ms")});
}

void ResponseTimesTable::Refresh(const ResponseTimes& times) {
    const auto figures = times.figures();
    // Without figures all four cells are set to empty text.
    const std::array<QString, 4> texts =
        figures ? std::array<QString, 4>{Ms(figures->last), Ms(figures->median), Ms(figures->p95),
                                         Ms(figures->max)}
                : std::array<QString, 4>{};
    // Rows follow the constructor's labels: last, median, 95th percentile, maximum.
    for (int row = 0; row < 4; ++row) {
        SetText(*this, row, 0, texts[static_cast<std::size_t>(row)]);
    }
    // The header carries the sample count, such as "ms, last 50 answers".
    const QString title =
        figures ? tr("ms, last %1 answers").arg(figures->count) : tr("ms, no answer yet");
    // Set only when it differs, as the cells are.
    if (horizontalHeaderItem(0)->text() != title) {
        horizontalHeaderItem(0)->setText(title);
    }
}
