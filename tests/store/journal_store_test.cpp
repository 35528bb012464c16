// The alarm journal in the history store: entries and alarm states handed to the writer,
// against what a reader gives back; the store of the version before the journal brought
// up to date.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "history_schema.h"
#include "journal_reader.h"
#include "store_fixture.h"

namespace {

// Runs are told apart by their start time; the second run starts an hour after the first.
constexpr std::int64_t kRun1 = kT0;
constexpr std::int64_t kRun2 = kT0 + kHourMs;

// Builds an entry with only the fields every test sets; the rest keep JournalEntry's defaults, and
// alarm defaults to kNoAlarm.
JournalEntry Entry(std::uint64_t seq, std::int64_t timeMs, JournalEvent event,
                   AlarmId alarm = kNoAlarm) {
    JournalEntry entry;
    entry.seq = seq;
    entry.timeMs = timeMs;
    entry.event = event;
    entry.alarm = alarm;
    return entry;
}

// Two runs of a panel: the first started, saw S rise and be acknowledged by ann with a
// shelving reason that needs quoting; the second started, sent a command, saw S clear.
std::vector<JournalRow> TwoRuns() {
    // Sequence numbers restart with each run, so rows are keyed by run and seq: run 1 holds seq 1
    // to 4, and run 2 holds seq 1 to 3.
    JournalEntry raised = Entry(2, kT0 + 1000, JournalEvent::Raised, 2);
    raised.state = AlarmState::ActiveUnacknowledged;
    raised.chattering = true;
    JournalEntry shelved = Entry(3, kT0 + 2000, JournalEvent::Shelved, 2);
    shelved.state = AlarmState::ActiveUnacknowledged;
    shelved.shelved = true;
    shelved.durationMs = 900000;
    shelved.user = "ann";
    // This text has both kinds of quote and a comma, and it must come back unchanged.
    shelved.text = "pump 'B', \"east\"";
    JournalEntry port = Entry(4, kT0 + 3000, JournalEvent::PortOpened);
    port.text = "/dev/ttyUSB0, 19200 baud, 8N1";
    JournalEntry command = Entry(2, kRun2 + 1000, JournalEvent::CommandRefused);
    command.reg = 3;
    command.value = 1;
    command.code = 4;
    JournalEntry cleared = Entry(3, kRun2 + 4000, JournalEvent::Cleared, 2);
    cleared.durationMs = 3600000;
    cleared.count = 7;
    return {{kRun1, Entry(1, kT0, JournalEvent::PanelStarted)},
            {kRun1, raised},
            {kRun1, shelved},
            {kRun1, port},
            {kRun2, Entry(1, kRun2, JournalEvent::PanelStarted)},
            {kRun2, command},
            {kRun2, cleared}};
}

// Gives the (run, seq) key of each row in the order given, so pages can be compared without every
// field.
std::vector<std::pair<std::int64_t, std::uint64_t>> KeysOf(const std::vector<JournalRow>& rows) {
    std::vector<std::pair<std::int64_t, std::uint64_t>> keys;
    for (const JournalRow& row : rows) {
        keys.emplace_back(row.run, row.entry.seq);
    }
    return keys;
}

class JournalStoreTest : public ::testing::Test {
protected:
    // The writer is flushed and must still be recording; the ASSERT ends only this helper, not the
    // test that called it.
    void Record(const std::vector<JournalRow>& rows) {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        for (const JournalRow& row : rows) {
            writer.Record(row);
        }
        writer.Flush();
        ASSERT_TRUE(writer.Status().recording()) << writer.Status().detail;
    }

    ScratchDir dir_;
    const std::string path_ = dir_ / "history.sqlite";
};

} // namespace

TEST_F(JournalStoreTest, EveryFieldComesBack) {
    const std::vector<JournalRow> rows = TwoRuns();
    Record(rows);
    JournalReader reader(path_);
    std::vector<JournalRow> read;
    // An empty filter and a cursor of {INT64_MAX, 0} take in every row, which must equal those
    // handed over, field by field and in the same order.
    EXPECT_TRUE(reader.ForEach({}, {INT64_MAX, 0}, [&](const JournalRow& row) {
        read.push_back(row);
        return true;
    }));
    EXPECT_EQ(read, rows);
}

TEST_F(JournalStoreTest, PagesComeNewestFirstByRunThroughTheFilter) {
    Record(TwoRuns());
    // The same seven rows are handed over twice, yet every key below shows up once.
    Record(TwoRuns()); // handed over again (recording switched off and on): kept once
    JournalReader reader(path_);
    using Keys = std::vector<std::pair<std::int64_t, std::uint64_t>>;
    JournalFilter alarms;
    alarms.kinds = JournalFilter::Bit(JournalKind::Alarm);
    JournalFilter s;
    s.alarm = 2;
    JournalFilter lineAndPanel;
    lineAndPanel.kinds =
        JournalFilter::Bit(JournalKind::Line) | JournalFilter::Bit(JournalKind::Panel);
    JournalFilter firstSeconds;
    firstSeconds.fromMs = kT0 + 1000;
    firstSeconds.toMs = kT0 + 3000;
    struct Case {
        const char* name;
        JournalFilter filter;
        JournalCursor before;
        std::size_t count;
        Keys keys;
    };
    // Pages go newest first by run and then by seq, and a cursor is exclusive: {kRun2, 2} starts
    // at run 2 seq 1, {kRun2, 0} starts at run 1 seq 4, and {kRun2, 3} leaves out the clear it
    // points at. The alarm kind covers the raise, the shelve and the clear. Line and panel cover
    // the two starts and the port opening. The time window keeps the entries at +1000 and +2000
    // and drops the one at +3000.
    const std::vector<Case> cases{
        {"everything",
         {},
         {INT64_MAX, 0},
         100,
         {{kRun2, 3}, {kRun2, 2}, {kRun2, 1}, {kRun1, 4}, {kRun1, 3}, {kRun1, 2}, {kRun1, 1}}},
        {"a page", {}, {INT64_MAX, 0}, 2, {{kRun2, 3}, {kRun2, 2}}},
        {"what the second run's memory no longer keeps",
         {},
         {kRun2, 2},
         3,
         {{kRun2, 1}, {kRun1, 4}, {kRun1, 3}}},
        {"earlier runs", {}, {kRun2, 0}, 100, {{kRun1, 4}, {kRun1, 3}, {kRun1, 2}, {kRun1, 1}}},
        {"alarms", alarms, {INT64_MAX, 0}, 100, {{kRun2, 3}, {kRun1, 3}, {kRun1, 2}}},
        {"one alarm", s, {kRun2, 3}, 100, {{kRun1, 3}, {kRun1, 2}}},
        {"line and panel", lineAndPanel, {INT64_MAX, 0}, 100, {{kRun2, 1}, {kRun1, 4}, {kRun1, 1}}},
        {"from inclusive, to exclusive",
         firstSeconds,
         {INT64_MAX, 0},
         100,
         {{kRun1, 3}, {kRun1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeysOf(reader.Page(c.filter, c.before, c.count)), c.keys);
    }
}

// Each line keeps its own states; the next run starts from the line written last.
TEST_F(JournalStoreTest, TheStatesOfTheLineWrittenLast) {
    SavedAlarm s{2, AlarmState::ActiveUnacknowledged, kT0, std::nullopt, std::nullopt, "", ""};
    SavedAlarm t{3,       AlarmState::ClearedUnacknowledged, kT0, kT0 + 5000, kT0 + kHourMs, "bob",
                 "wiring"};
    const AlarmStates first{{s, t}};
    const AlarmStates second{
        {SavedAlarm{0, AlarmState::ActiveAcknowledged, kT0 + 1, {}, {}, "", ""}}};
    // The writer's clock starts a year past kT0 and moves one second on before kLine's states are
    // written.
    struct {
        std::int64_t nowMs = kT0 + 365 * kDayMs;
    } clock;
    {
        HistoryWriterConfig config = TestConfig(path_);
        config.nowMs = [&clock] { return clock.nowMs; };
        HistoryWriter writer(config);
        writer.SetLine({"/dev/ttyUSB1", 2});
        writer.Record(second);
        writer.Flush();
        clock.nowMs += 1000;
        writer.SetLine(kLine);
        // Alarm 2 goes Normal for kLine, then first is written after it; LatestStates must give
        // first, the last states of the line written last.
        writer.Record(AlarmStates{{SavedAlarm{2, AlarmState::Normal, 0, {}, {}, "", ""}}});
        writer.Record(first);
        writer.Flush();
    }
    EXPECT_EQ(JournalReader(path_).LatestStates(), first);
}

TEST_F(JournalStoreTest, AStoreWithoutStatesHasNoneToStartFrom) {
    Record(TwoRuns());
    // A store with journal rows but no states gives an empty optional, and a reader on a path with
    // no file throws instead of making a store.
    EXPECT_FALSE(JournalReader(path_).LatestStates());
    EXPECT_THROW(JournalReader(dir_ / "none.sqlite"), HistoryError);
}

// A store as the panel kept it before the journal: its answers stay, the journal's
// tables are added, and the journal is written into it.
TEST_F(JournalStoreTest, AStoreOfTheVersionBeforeIsBroughtUpToDate) {
    {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        writer.Record(Answer(kT0, 0, 5));
        writer.Flush();
    }
    {
        SqliteDb db(path_, SQLITE_OPEN_READWRITE);
        // Dropping both journal tables and setting user_version to 1 leaves the store as the
        // version before kept it.
        db.Exec("DROP TABLE journal; DROP TABLE alarm_states; PRAGMA user_version = 1");
    }
    EXPECT_THROW(JournalReader{path_}, HistoryError) << "no journal before a writer comes";
    // A writer opening the old store raises its version to kHistorySchemaVersion and takes in the
    // seven journal rows, and the answer written earlier is still there.
    Record(TwoRuns());
    SqliteDb db(path_, SQLITE_OPEN_READONLY);
    EXPECT_EQ(db.QueryInt("PRAGMA user_version"), kHistorySchemaVersion);
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM journal"), 7);
    EXPECT_EQ(StoredAnswers(path_, kLine), std::vector<HistoryAnswer>{Answer(kT0, 0, 5)});
}

// The writer looks for old rows when it opens the store (and every ten minutes after).
TEST_F(JournalStoreTest, OldEntriesGoAsTheLineEventsDo) {
    Record(TwoRuns());
    HistoryWriterConfig config = TestConfig(path_);
    config.retention.summariesMs = kDayMs;
    // With summaries kept for a day, the cutoff now minus a day is kT0 + 1500. Run 1's entries at
    // kT0 and kT0 + 1000 are older and go; the other five stay.
    config.nowMs = [] { return kT0 + kDayMs + 1500; };
    HistoryWriter writer(config);
    const auto remaining = [this] {
        return SqliteDb(path_, SQLITE_OPEN_READONLY).QueryInt("SELECT count(*) FROM journal");
    };
    writer.Flush();
    EXPECT_EQ(remaining(), 5) << "the first run's first two entries are over a day old";
}
