#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "alarm_board.h"

// The alarms that await the operator, the latest to rise first: each with its state in
// words, the time it rose and how long it has been active.
class AlarmListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, StateColumn, RoseColumn, ActiveColumn, ColumnCount };

    AlarmListModel(const AlarmBoard& board, PanelClock& clock, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the board as it is now; rows are reset only when the list itself changed.
    void Refresh();
    AlarmId IdAt(int row) const { return ids_.at(static_cast<std::size_t>(row)); }
    int RowOf(AlarmId id) const;

private:
    QVariant Text(AlarmId id, int column) const;

    const AlarmBoard& board_;
    PanelClock& clock_;
    std::vector<AlarmId> ids_;
    PanelTime now_{};
};
