/*
 * Presents the board's listed alarms as a four-column table. ids_ is a snapshot of
 * AlarmBoard::Listed() and now_ a clock reading; both are taken at construction and again on each
 * Refresh. data() reads each alarm's status from the board on demand, so every row's "Active for"
 * is measured from the same instant.
 */
#include "alarm_list_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "alarm_text.h"

AlarmListModel::AlarmListModel(const AlarmBoard& board, PanelClock& clock, QObject* parent)
    : QAbstractTableModel(parent), board_(board), clock_(clock), ids_(board.Listed()),
      now_(clock.Now()) {}

int AlarmListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

int AlarmListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// The state is in words; the colour only repeats it.
QVariant AlarmListModel::data(const QModelIndex& index, int role) const {
    // Rows beyond the snapshot get nothing, since IdAt would throw for them.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const AlarmId id = IdAt(index.row());
    if (role == Qt::DisplayRole) {
        return Text(id, index.column());
    }
    if (role == Qt::BackgroundRole && index.column() == StateColumn) {
        const AlarmState state = board_.Status(id).state;
        // Active and unacknowledged is light red, active and acknowledged a pale orange, and
        // anything not active is grey.
        return QBrush(IsActive(state) ? (IsUnacknowledged(state) ? QColor(255, 190, 190)
                                                                 : QColor(255, 228, 196))
                                      : QColor(230, 230, 230));
    }
    return {};
}

QVariant AlarmListModel::Text(AlarmId id, int column) const {
    const AlarmStatus& status = board_.Status(id);
    switch (column) {
    case NameColumn:
        return AlarmText::Name(id);
    case StateColumn:
        return AlarmText::State(status.state, status.chattering);
    case RoseColumn:
        // The panel time of the rise is turned into wall-clock milliseconds before it is
        // formatted.
        return AlarmText::Time(clock_.WallMs(status.roseAt));
    case ActiveColumn:
        return AlarmText::Duration(status.ActiveFor(now_).count());
    default:
        return {};
    }
}

QVariant AlarmListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case NameColumn:
        return tr("Alarm");
    case StateColumn:
        return tr("State");
    case RoseColumn:
        return tr("Rose");
    case ActiveColumn:
        return tr("Active for");
    default:
        return {};
    }
}

void AlarmListModel::Refresh() {
    now_ = clock_.Now();
    std::vector<AlarmId> ids = board_.Listed();
    // A different list resets the view, even when only the order changed. Otherwise every cell is
    // reported as changed, because states and durations move on at each refresh even when the list
    // stays the same.
    if (ids != ids_) {
        beginResetModel();
        ids_ = std::move(ids);
        endResetModel();
        return;
    }
    // Skipped when the list is empty, since index(-1, …) would give no valid range.
    if (!ids_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

int AlarmListModel::RowOf(AlarmId id) const {
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    // Returns -1 for an alarm that is no longer listed.
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}
