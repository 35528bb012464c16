/*
 * Holds the traffic monitor's table as copies of the record's entries. Pull walks the record's
 * sequence numbers from nextSeq_ up to endSeq and copies those that pass the errors-only filter.
 * It then drops the oldest rows so the table stays within the record's kept bound. Clear and
 * SetErrorsOnly reset the table. data formats each cell through LineText only when the view asks,
 * so only the copied entries are stored.
 */
#include "traffic_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <vector>

#include "line_text.h"

TrafficModel::TrafficModel(const LineRecord& record, QObject* parent)
    : QAbstractTableModel(parent), record_(record), nextSeq_(record.firstSeq()) {}

int TrafficModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Texts are made only for the rows on screen.
QVariant TrafficModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // Cells read the model's own copies, so a row keeps its entry after the record has dropped it.
    const LineEntry& entry = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::ForegroundRole) {
        // Failures are drawn in dark red. Other rows get no brush and keep the view's colour.
        return IsFailure(entry.event) ? QBrush(QColor(170, 0, 0)) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && index.column() == TimeColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The tooltip repeats the cell's text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
    case TimeColumn:
        return LineText::Time(entry, record_.origin());
    case DirectionColumn:
        return LineText::Direction(entry.event);
    case BytesColumn:
        return LineText::Hex(entry);
    default:
        return LineText::Meaning(entry);
    }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case TimeColumn:
        return tr("Time (ms)");
    case DirectionColumn:
        return tr("Dir");
    case BytesColumn:
        return tr("Bytes");
    default:
        return tr("Meaning");
    }
}

int TrafficModel::Pull() {
    std::vector<const LineEntry*> fresh;
    // Starting at the larger of nextSeq_ and firstSeq skips entries the record dropped since the
    // last pull.
    for (std::uint64_t seq = std::max(nextSeq_, record_.firstSeq()); seq < record_.endSeq();
         ++seq) {
        const LineEntry& entry = record_.at(seq);
        if (!errorsOnly_ || IsFailure(entry.event)) {
            fresh.push_back(&entry);
        }
    }
    // nextSeq_ moves to endSeq even when nothing passed the filter, so filtered-out entries are
    // not looked at again.
    nextSeq_ = record_.endSeq();
    if (fresh.empty()) {
        return 0;
    }
    const std::size_t kept = LineRecord::kKeptEntries;
    // Only the newest entries of a batch that fit are taken. For example, with a bound of 100, 80
    // rows shown and 30 fresh entries, 30 are taken, the oldest 10 rows are dropped and the 30 are
    // appended, leaving 100.
    const std::size_t taken = std::min(fresh.size(), kept);
    const int dropped = DropOldest(rows_.size() + taken > kept ? rows_.size() + taken - kept : 0);
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(taken) - 1);
    for (auto it = fresh.end() - static_cast<long>(taken); it != fresh.end(); ++it) {
        rows_.push_back(**it);
    }
    endInsertRows();
    return dropped;
}

int TrafficModel::DropOldest(std::size_t count) {
    if (count == 0) {
        return 0;
    }
    // count never exceeds rows_.size(), because Pull asks for at most the rows shown plus the
    // taken entries minus the bound, and taken is at most the bound.
    beginRemoveRows({}, 0, static_cast<int>(count) - 1);
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<long>(count));
    endRemoveRows();
    return static_cast<int>(count);
}

void TrafficModel::Clear() {
    beginResetModel();
    rows_.clear();
    // The next Pull then shows only entries recorded after the clear.
    nextSeq_ = record_.endSeq();
    endResetModel();
}

void TrafficModel::SetErrorsOnly(bool errorsOnly) {
    beginResetModel();
    errorsOnly_ = errorsOnly;
    rows_.clear();
    // Going back to firstSeq and pulling again rebuilds the rows from every entry the record still
    // keeps, under the new filter.
    nextSeq_ = record_.firstSeq();
    endResetModel();
    Pull();
}
