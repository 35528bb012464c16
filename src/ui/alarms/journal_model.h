#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <deque>

#include "journal.h"

// The journal, newest first, through a filter: read a page at a time as the view scrolls
// down (Qt's fetchMore), so opening it never reads the whole journal. New entries that
// pass the filter come in at the top as they are made.
class JournalModel : public QAbstractTableModel, public JournalListener {
    Q_OBJECT
public:
    static constexpr int kPageSize = 200;
    enum Column {
        TimeColumn,
        NameColumn,
        WhatColumn,
        StateColumn,
        DurationColumn,
        UserColumn,
        ColumnCount
    };

    explicit JournalModel(const JournalPages& pages, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void Entry(const JournalEntry& entry) override;

    // Starts again from the newest entry that passes.
    void SetFilter(const JournalFilter& filter);
    const JournalFilter& filter() const { return filter_; }
    const JournalEntry& EntryAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    int pagesRead() const { return pagesRead_; }

private:
    QVariant Text(const JournalEntry& entry, int column) const;

    const JournalPages& pages_;
    JournalFilter filter_;
    std::deque<JournalEntry> rows_;
    std::uint64_t before_ = UINT64_MAX; // the next page is of entries numbered below this
    bool complete_ = false;
    int pagesRead_ = 0;
};
