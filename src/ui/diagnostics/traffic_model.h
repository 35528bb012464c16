#pragma once

#include <QAbstractTableModel>
#include <deque>

#include "line_record.h"

// The traffic monitor's rows: copies of the record's entries, taken in batches, so a
// paused view keeps its rows while the record moves on. At most the record's bound.
class TrafficModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, DirectionColumn, BytesColumn, MeaningColumn, ColumnCount };

    explicit TrafficModel(const LineRecord& record, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Appends what the record has gained since the last call; returns how many of the
    // oldest rows made way.
    int Pull();
    // Starts empty from the record's next entry.
    void Clear();
    // Shows failures only, or everything; rebuilt from the entries the record keeps.
    void SetErrorsOnly(bool errorsOnly);
    bool errorsOnly() const { return errorsOnly_; }

private:
    int DropOldest(std::size_t count);

    const LineRecord& record_;
    std::deque<LineEntry> rows_;
    std::uint64_t nextSeq_ = 0;
    bool errorsOnly_ = false;
};
