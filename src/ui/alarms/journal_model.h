#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "journal.h"
#include "journal_queries.h"
#include "journal_rows.h"

// Where the entries older than those in memory are: the history store, read through the
// journal's queries; the run whose entries memory holds.
struct OlderJournal {
    QPointer<JournalQueries> queries;
    std::string path;
    std::int64_t run = 0;
};

// The journal, newest first, through a filter: read a page at a time as the view scrolls
// down (Qt's fetchMore), so opening it never reads the whole journal. New entries that
// pass the filter come in at the top as they are made. Beyond the entries in memory, the
// earlier runs' come from the history store, when there is one, a page at a time on the
// store's thread.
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
    // Where older entries come from; none: memory alone. Starts again.
    void SetOlder(std::optional<OlderJournal> older);
    // A page from the store is on its way.
    bool waiting() const { return waiting_; }
    const JournalFilter& filter() const { return filter_; }
    const JournalEntry& EntryAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    int pagesRead() const { return pagesRead_; }

private:
    enum class Source { Memory, Store, Done };

    QVariant Text(const JournalEntry& entry, int column) const;
    void FetchFromMemory();
    void AskStore();
    void TakeFromStore(int generation, const std::vector<JournalRow>& rows, bool failed);
    void Append(std::vector<JournalEntry> entries);

    const JournalPages& pages_;
    JournalFilter filter_;
    std::deque<JournalEntry> rows_;
    std::uint64_t before_ = UINT64_MAX; // the next page is of entries numbered below this
    std::optional<OlderJournal> older_;
    JournalCursor cursor_; // the next page from the store ends before this
    Source source_ = Source::Memory;
    bool waiting_ = false;
    int generation_ = 0; // pages asked for before the filter changed are not wanted
    int pagesRead_ = 0;
};
