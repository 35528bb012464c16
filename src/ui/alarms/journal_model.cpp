/*
 * Serves the journal to a view newest first, growing rows_ a page at a time through fetchMore:
 * from JournalPages below before_, then, once memory returns a short page and a store is set, from
 * the store through JournalQueries starting at cursor_. Store pages arrive later through a
 * callback, and waiting_ blocks further fetches until one lands. generation_ lets SetFilter and
 * SetOlder discard pages asked for before a restart, while Entry adds live entries at the top, so
 * the deque grows at both ends.
 */
#include "journal_model.h"

#include <algorithm>

#include "alarm_text.h"
#include "journal_reader.h"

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
    // Only the what-happened column also gets its text as a tooltip.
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
    // False while a store page is pending, so a scrolling view cannot queue a second request for
    // the same cursor.
    return !parent.isValid() && source_ != Source::Done && !waiting_;
}

void JournalModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    if (source_ == Source::Memory) {
        FetchFromMemory();
    } else {
        AskStore();
    }
}

// Memory first; where it runs out, the store takes over before the oldest entry read.
void JournalModel::FetchFromMemory() {
    std::vector<JournalEntry> page = pages_.Page(filter_, before_, kPageSize);
    ++pagesRead_;
    // A short page means memory holds nothing older that passes the filter.
    const bool memoryDone = page.size() < static_cast<std::size_t>(kPageSize);
    if (!page.empty()) {
        before_ = page.back().seq;
    }
    Append(std::move(page));
    if (!memoryDone) {
        return;
    }
    // A null QPointer means the queries object is gone, which is treated like having no store.
    if (!older_ || older_->queries.isNull()) {
        source_ = Source::Done;
        return;
    }
    source_ = Source::Store;
    // If memory gave nothing, before_ is still UINT64_MAX and the cursor's number is clamped to
    // INT64_MAX, so the first store page ends before the largest possible number in that run.
    cursor_ = {older_->run,
               static_cast<std::uint64_t>(std::min<std::uint64_t>(before_, INT64_MAX))};
    AskStore();
}

void JournalModel::AskStore() {
    waiting_ = true;
    const int generation = generation_;
    const JournalFilter filter = filter_;
    const JournalCursor cursor = cursor_;
    // The request captures copies rather than members because a restart may change them before it
    // runs; the returned function hands the rows over only if the model still exists.
    QPointer<JournalModel> self(this);
    older_->queries->Ask(older_->path, [=](JournalReader* reader, const QString&) {
        std::vector<JournalRow> rows;
        if (reader != nullptr) {
            rows = reader->Page(filter, cursor, kPageSize);
        }
        const bool failed = reader == nullptr;
        return std::function<void()>([self, generation, rows = std::move(rows), failed] {
            if (self) {
                self->TakeFromStore(generation, rows, failed);
            }
        });
    });
}

// A store that cannot be read ends the journal where memory ends; why is shown elsewhere.
void JournalModel::TakeFromStore(int generation, const std::vector<JournalRow>& rows, bool failed) {
    // A page asked for before the last restart is dropped without touching waiting_, which the
    // restart already cleared.
    if (generation != generation_) {
        return;
    }
    waiting_ = false;
    ++pagesRead_;
    if (failed || rows.size() < static_cast<std::size_t>(kPageSize)) {
        source_ = Source::Done;
    }
    if (!rows.empty()) {
        // The cursor takes the last row's run as well as its number, so the next page can go on
        // into earlier runs.
        cursor_ = {rows.back().run, rows.back().entry.seq};
    }
    std::vector<JournalEntry> entries;
    entries.reserve(rows.size());
    for (const JournalRow& row : rows) {
        entries.push_back(row.entry);
    }
    Append(std::move(entries));
}

void JournalModel::Append(std::vector<JournalEntry> entries) {
    // With nothing to insert, beginInsertRows would get a last row before its first.
    if (entries.empty()) {
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(entries.begin()),
                 std::make_move_iterator(entries.end()));
    endInsertRows();
}

void JournalModel::Entry(const JournalEntry& entry) {
    // Only entries passing the current filter appear, at row 0 because rows are newest first.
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
    // Everything that locates the next page goes back to the start, and the generation moves on so
    // pending store replies are ignored; the fetchMore after the reset reads the first page from
    // memory.
    before_ = UINT64_MAX;
    source_ = Source::Memory;
    waiting_ = false;
    ++generation_;
    endResetModel();
    fetchMore({});
}

void JournalModel::SetOlder(std::optional<OlderJournal> older) {
    older_ = std::move(older);
    SetFilter(filter_);
}
