// The journal's model reads a page at a time, newest first, through the window's filters,
// and takes new entries at the top as they are made.
#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "journal_model.h"

namespace {

// Wall time, in ms since 1970, of the first filled entry.
constexpr std::int64_t kT0 = 1'765'000'000'000;

// Alarm S rising and clearing by turns, with a line event every tenth entry; a second apart.
Journal Filled(int entries) {
    Journal journal(static_cast<std::size_t>(entries) + 10);
    for (int i = 0; i < entries; ++i) {
        JournalEntry entry;
        entry.timeMs = kT0 + i * 1000LL;
        // i = 9, 19, … are line events, so 100 entries hold 10 of them and 90 alternating rises
        // and clears of alarm 2.
        if (i % 10 == 9) {
            entry.event = JournalEvent::PollingOn;
        } else {
            entry.event = i % 2 == 0 ? JournalEvent::Raised : JournalEvent::Cleared;
            entry.alarm = 2;
        }
        journal.Add(entry);
    }
    return journal;
}

// Rows are identified by journal sequence, which is 1 for the first entry added.
std::uint64_t SeqAt(const JournalModel& model, int row) {
    return model.EntryAt(row).seq;
}

} // namespace

TEST(JournalModel, ReadsAPageAtATimeNewestFirst) {
    const Journal journal = Filled(1000);
    JournalModel model(journal);
    ASSERT_EQ(model.rowCount(), JournalModel::kPageSize);
    EXPECT_EQ(model.pagesRead(), 1);
    EXPECT_EQ(SeqAt(model, 0), 1000U);
    // With 1000 entries, a first page ending at 801 means 200 rows per page, and the second page
    // must start at 800.
    EXPECT_EQ(SeqAt(model, JournalModel::kPageSize - 1), 801U);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2 * JournalModel::kPageSize);
    EXPECT_EQ(SeqAt(model, JournalModel::kPageSize), 800U) << "no gap, no repeat";
    while (model.canFetchMore({})) {
        model.fetchMore({});
    }
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(SeqAt(model, 999), 1U);
}

TEST(JournalModel, TheViewReadsOnlyWhatItShowsUntilScrolledDown) {
    // 100000 entries: after the first layout the view is expected to have fetched no more than two
    // pages, and scrolling to the bottom fetches more but not all.
    const Journal journal = Filled(100000);
    JournalModel model(journal);
    QTableView view;
    view.resize(800, 400);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    EXPECT_LE(model.rowCount(), 2 * JournalModel::kPageSize);
    const int before = model.rowCount();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(model.rowCount(), before);
    EXPECT_LT(model.rowCount(), 100000);
}

TEST(JournalModel, FiltersByAlarmKindAndTime) {
    Journal journal = Filled(100);
    JournalModel model(journal);
    struct Case {
        const char* name;
        JournalFilter filter;
        int rows;
        std::uint64_t newest;
    };
    JournalFilter line;
    line.kinds = JournalFilter::Bit(JournalKind::Line);
    JournalFilter otherAlarm;
    otherAlarm.alarm = 3;
    JournalFilter lastMinute;
    // Time runs from inclusive to exclusive: i = 40…49, times kT0+40 s to kT0+49 s, give 10 rows,
    // the newest being sequence 50; i = 50, at kT0+50 s, is left out.
    lastMinute.fromMs = kT0 + 40 * 1000;
    lastMinute.toMs = kT0 + 50 * 1000;
    const std::vector<Case> cases{
        {"everything", {}, 100, 100},
        {"the line", line, 10, 100},
        {"an alarm without entries", otherAlarm, 0, 0},
        {"ten seconds", lastMinute, 10, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fetches until nothing is left, so the counts are totals under the new filter.
        model.SetFilter(c.filter);
        while (model.canFetchMore({})) {
            model.fetchMore({});
        }
        ASSERT_EQ(model.rowCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(SeqAt(model, 0), c.newest);
        }
    }
}

TEST(JournalModel, NewEntriesThatPassComeInAtTheTop) {
    Journal journal = Filled(10);
    JournalModel model(journal);
    journal.AddListener(model);
    JournalFilter alarms;
    alarms.kinds = JournalFilter::Bit(JournalKind::Alarm);
    model.SetFilter(alarms);
    // Filled(10) has one line event (i = 9), so the alarm filter shows 9 of the 10.
    ASSERT_EQ(model.rowCount(), 9);
    JournalEntry raised;
    raised.event = JournalEvent::Raised;
    raised.alarm = 4;
    journal.Add(raised);
    JournalEntry line;
    line.event = JournalEvent::PortClosed;
    journal.Add(line);
    // Only the new rise passes and comes in at the top as sequence 11; the port-closed entry,
    // sequence 12, is filtered out, and nothing becomes fetchable.
    ASSERT_EQ(model.rowCount(), 10);
    EXPECT_EQ(SeqAt(model, 0), 11U);
    EXPECT_FALSE(model.canFetchMore({}));
    // model is destroyed before journal, so it is taken off the listener list first.
    journal.RemoveListener(model);
}
