#include "journal_model.h"

#include "alarm_text.h"

JournalModel::JournalModel(const JournalPages& pages, QObject* parent)
    : QAbstractTableModel(parent), pages_(pages) {
    SetFilter({});
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const JournalEntry& entry = EntryAt(index.row());
    if (role == Qt::DisplayRole) {
        return Text(entry, index.column());
    }
    if (role == Qt::ToolTipRole && index.column() == WhatColumn) {
        return Text(entry, index.column());
    }
    return {};
}

QVariant JournalModel::Text(const JournalEntry& entry, int column) const {
    switch (column) {
    case TimeColumn:
        return AlarmText::Time(entry.timeMs);
    case NameColumn:
        return AlarmText::Source(entry);
    case WhatColumn:
        return AlarmText::What(entry);
    case StateColumn:
        return AlarmText::EntryState(entry);
    case DurationColumn:
        return AlarmText::EntryDuration(entry);
    case UserColumn:
        return QString::fromStdString(entry.user);
    default:
        return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case NameColumn:
        return tr("Name");
    case WhatColumn:
        return tr("What happened");
    case StateColumn:
        return tr("State after");
    case DurationColumn:
        return tr("Duration");
    case UserColumn:
        return tr("User");
    default:
        return {};
    }
}

bool JournalModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_;
}

void JournalModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    std::vector<JournalEntry> page = pages_.Page(filter_, before_, kPageSize);
    ++pagesRead_;
    complete_ = page.size() < static_cast<std::size_t>(kPageSize);
    if (page.empty()) {
        return;
    }
    before_ = page.back().seq;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(page.begin()),
                 std::make_move_iterator(page.end()));
    endInsertRows();
}

void JournalModel::Entry(const JournalEntry& entry) {
    if (!filter_.Matches(entry)) {
        return;
    }
    beginInsertRows({}, 0, 0);
    rows_.push_front(entry);
    endInsertRows();
}

void JournalModel::SetFilter(const JournalFilter& filter) {
    beginResetModel();
    filter_ = filter;
    rows_.clear();
    before_ = UINT64_MAX;
    complete_ = false;
    endResetModel();
    fetchMore({});
}
