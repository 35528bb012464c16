// The alarm journal kept in the history store, with the real window: a panel closed and
// started again shows the same alarms awaiting acknowledgement, the same shelving, and
// the earlier run's journal; a store that cannot be written leaves the journal in memory
// and the window says why.
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "alarm_list_model.h"
#include "alarms_window.h"
#include "block_response.h"
#include "history_schema.h"
#include "journal_model.h"
#include "journal_panel.h"
#include "journal_reader.h"
#include "panel_history.h"
#include "scratch_home.h"
#include "sim_process.h"
#include "sqlite_db.h"
#include "tform1.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);
constexpr int kCycleMs = 3000;
constexpr AlarmId kS = 2;
constexpr AlarmId kT = 3;

class AlarmsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel")).clear();
        std::filesystem::remove_all(ScratchHome::Data());
        std::filesystem::create_directories(Folder());
    }

    static std::string Folder() { return ScratchHome::Data() + "/m7-panel"; }
    static std::string Store() { return Folder() + "/history.sqlite"; }

    void StartPanel() {
        form = std::make_unique<TForm1>(state, image);
        form->StartHistory(true);
        form->show();
    }
    void OpenAndPoll(const QString& port) {
        form->ComboBox4->clearEditText();
        QTest::keyClicks(form->ComboBox4->lineEdit(), port);
        QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    }
    AlarmsWindow* OpenAlarms() {
        form->findChild<QMenu*>("panelMenu")->actions().at(2)->trigger();
        return form->findChild<AlarmsWindow*>();
    }
    AlarmState StateOf(AlarmId id) { return form->alarms().Status(id).state; }
    // The journal as the window reads it, every page fetched, the store's included.
    std::vector<JournalEntry> Journalled(AlarmsWindow* window) {
        JournalModel* model = window->journal()->model();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (model->canFetchMore({})) {
                    model->fetchMore({});
                }
                return !model->canFetchMore({}) && !model->waiting();
            },
            5000));
        std::vector<JournalEntry> entries;
        for (int row = 0; row < model->rowCount(); ++row) {
            entries.push_back(model->EntryAt(row));
        }
        return entries;
    }
    // The events the store holds, oldest first, once it can be read.
    static std::vector<JournalEvent> StoredEvents() {
        std::vector<JournalEvent> events;
        try {
            JournalReader reader(Store());
            reader.ForEach({}, {INT64_MAX, 0}, [&](const JournalRow& row) {
                events.push_back(row.entry.event);
                return true;
            });
        } catch (const std::exception&) {
            events.clear();
        }
        return events;
    }
    void DeliverAlarms(std::uint16_t bits) {
        state.PollPhase = 1;
        const std::vector<std::uint8_t> bytes = BlockResponse({0, 0, 0, bits, 0, 0, 0, 0, 0, 0});
        form->Comm1ReceiveData(&form->Comm1, bytes.data(), static_cast<quint16>(bytes.size()));
    }
    static QString KeptNote(AlarmsWindow* window) {
        QStringList texts;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts.join('\n');
    }

    ProtocolState state;
    RegisterImage image;
    std::unique_ptr<TForm1> form;
};

std::size_t CountOf(const std::vector<JournalEntry>& entries, AlarmId alarm, JournalEvent event) {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const JournalEntry& entry) {
            return entry.alarm == alarm && entry.event == event;
        }));
}

} // namespace

TEST_F(AlarmsStoreTest, AfterARestartTheSameAlarmsAwaitAcknowledgement) {
    SimProcess sim;
    ASSERT_FALSE(sim.devicePath().isEmpty());
    StartPanel();
    OpenAndPoll(sim.devicePath());
    sim.command("alarms 0xC");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StateOf(kT) == AlarmState::ActiveUnacknowledged; },
                                2 * kCycleMs + 500));
    form->alarms().Acknowledge(kT, "ann");
    form->alarms().Shelve(kT, std::chrono::hours(1), "sensor cable", "ann");
    const std::int64_t roseMs = form->clock().WallMs(form->alarms().Status(kS).roseAt);
    form.reset();

    StartPanel();
    AlarmsWindow* window = OpenAlarms();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return StateOf(kS) == AlarmState::ActiveUnacknowledged; }, 5000));
    EXPECT_EQ(form->alarms().AwaitingAcknowledgement(), 1U);
    EXPECT_EQ(window->listModel()->rowCount(), 1);
    EXPECT_EQ(window->listModel()->index(0, AlarmListModel::NameColumn).data(), "S");
    EXPECT_EQ(form->clock().WallMs(form->alarms().Status(kS).roseAt), roseMs);
    EXPECT_EQ(StateOf(kT), AlarmState::ActiveAcknowledged);
    EXPECT_EQ(form->alarms().Status(kT).shelveReason, "sensor cable");
    const std::vector<JournalEntry> before = Journalled(window);
    EXPECT_EQ(before.front().event, JournalEvent::PanelStarted) << "this run first";
    EXPECT_EQ(CountOf(before, kS, JournalEvent::Raised), 1U) << "and the earlier run's";
    EXPECT_EQ(CountOf(before, kT, JournalEvent::Shelved), 1U);
    EXPECT_EQ(
        std::count_if(before.begin(), before.end(),
                      [](const JournalEntry& e) { return e.event == JournalEvent::PanelEnded; }),
        1);

    // The controller still shows S: the alarm goes on, it does not rise again. Then it
    // clears, active since it rose in the earlier run.
    OpenAndPoll(sim.devicePath());
    sim.command("alarms 0x4");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return StateOf(kT) == AlarmState::Normal; }, 2 * kCycleMs + 500));
    sim.command("alarms 0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StateOf(kS) == AlarmState::ClearedUnacknowledged; },
                                2 * kCycleMs + 500));
    const std::vector<JournalEntry> after = Journalled(window);
    EXPECT_EQ(CountOf(after, kS, JournalEvent::Raised), 1U);
    const auto cleared = std::find_if(after.begin(), after.end(), [](const JournalEntry& e) {
        return e.alarm == kS && e.event == JournalEvent::Cleared;
    });
    ASSERT_NE(cleared, after.end());
    EXPECT_NEAR(static_cast<double>(cleared->durationMs.value_or(0)),
                static_cast<double>(cleared->timeMs - roseMs), 1.0);

    // The export reads the earlier run from the store, then this one from memory.
    const QString csv = QString::fromStdString(Folder() + "/journal.csv");
    QSignalSpy exported(window->journal(), &JournalPanel::exported);
    window->journal()->ExportCsvTo(csv);
    ASSERT_TRUE(exported.wait(5000));
    EXPECT_EQ(exported.at(0).at(0).toString(), QString());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList events;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> cells = line.split(',');
        if (cells.size() > 4 && cells[4] != "Event") {
            events << QString::fromUtf8(cells[4]);
        }
    }
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events.front(), "panel_started");
    EXPECT_EQ(events.count("panel_started"), 2);
    EXPECT_LT(events.indexOf("panel_ended"), events.lastIndexOf("panel_started"));
    EXPECT_EQ(events.back(), "cleared");
}

// A store of a newer panel is left as it is: nothing is restored from it or written to
// it, the journal goes on in memory, and the window says why.
TEST_F(AlarmsStoreTest, AStoreThatCannotBeWrittenLeavesTheJournalInMemory) {
    {
        SqliteDb db(Store(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec(("PRAGMA application_id = " + std::to_string(kHistoryApplicationId) +
                 "; PRAGMA user_version = 9")
                    .c_str());
    }
    StartPanel();
    AlarmsWindow* window = OpenAlarms();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->history()->Status().state == HistoryState::Stopped; }, 5000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return KeptNote(window).contains("goes on in memory"); }, 2000));
    EXPECT_TRUE(KeptNote(window).contains("newer version of the panel"))
        << KeptNote(window).toStdString();
    DeliverAlarms(0x4);
    EXPECT_EQ(window->listModel()->rowCount(), 1);
    const std::vector<JournalEntry> entries = Journalled(window);
    EXPECT_EQ(CountOf(entries, kS, JournalEvent::Raised), 1U);
    EXPECT_EQ(SqliteDb(Store(), SQLITE_OPEN_READONLY).QueryInt("PRAGMA user_version"), 9);
}

// The panel's start is made before the store's recorder exists: it is in the store at
// once, without waiting for another entry.
TEST_F(AlarmsStoreTest, ThePanelsStartIsKeptAtOnce) {
    StartPanel();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return StoredEvents() == std::vector<JournalEvent>{JournalEvent::PanelStarted}; },
        5000));
}

// What happened while recording was switched off follows as soon as it is on again, with
// nothing else happening.
TEST_F(AlarmsStoreTest, WhatHappenedWhileRecordingWasOffFollowsWhenItIsOn) {
    StartPanel();
    form->history()->SetRecording(false);
    DeliverAlarms(0x4);
    form->history()->SetRecording(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return StoredEvents() ==
                   std::vector<JournalEvent>{JournalEvent::PanelStarted, JournalEvent::Raised};
        },
        5000));
}
