// The panel polling the simulated controller with its history on, the faults of the
// store met with real files: the panel keeps polling, the trend window says why the
// store does not record, the diagnostics window has the event, and nothing the store
// had, nor any answer while it could not record, is lost. And a restart: the earlier
// minutes are in the trend window at once.
#include <QAction>
#include <QAreaSeries>
#include <QLineSeries>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

#include "history_bar.h"
#include "history_schema.h"
#include "panel_history.h"
#include "scratch_home.h"
#include "scratch_mount.h"
#include "sim_process.h"
#include "sqlite_db.h"
#include "tform1.h"
#include "trends_window.h"

namespace {

// Registered at static initialisation, so the ScratchHome environment is in place before any test
// uses ScratchHome::Data().
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

// Counts the answers the panel hands its listeners.
struct Answers : PanelListener {
    // Incremented on each answer. FilesThatAreNoStoreOfThisPanelAreKept resets it before each
    // fresh panel.
    int count = 0;
    void Answer(const BlockAnswer&) override { ++count; }
};

// Each test starts with no saved settings and an empty data folder. The test starts the panel
// itself, since some tests first mount a scratch disk on the folder.
class HistorySimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the panel's saved settings, so choices from an earlier test do not carry over.
        QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel")).clear();
        std::filesystem::remove_all(ScratchHome::Data());
        std::filesystem::create_directories(Folder());
    }

    static std::string Folder() { return ScratchHome::Data() + "/m7-panel"; }
    static std::string Store() { return Folder() + "/history.sqlite"; }

    // The panel as started without --no-history, its port opened on the simulator and
    // polling.
    void StartPanel() {
        ASSERT_FALSE(sim.devicePath().isEmpty());
        form = std::make_unique<TForm1>(state, image);
        // StartHistory(true) turns the store on. The listener added next counts answers, and the
        // store's written count is checked against that figure.
        form->StartHistory(true);
        form->listeners().Add(answers);
        form->show();
        form->ComboBox4->clearEditText();
        // Types the path into the editable combo box key by key, as an operator would.
        QTest::keyClicks(form->ComboBox4->lineEdit(), sim.devicePath());
        QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
        ASSERT_TRUE(form->Comm1.isOpen());
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    }
    void StopPolling() { QTest::mouseClick(form->CheckBox2, Qt::LeftButton); }

    HistoryStatus Status() const { return form->history()->Status(); }
    bool WaitForState(HistoryState state, int ms = 8'000) {
        // Polls the store's state until it is the one asked for, or until ms have passed.
        return QTest::qWaitFor([&] { return Status().state == state; }, ms);
    }
    bool WaitForAnswers(int more) {
        const int until = answers.count + more;
        // Allows 3 s per answer plus 2 s, so two answers get 8 s.
        return QTest::qWaitFor([&] { return answers.count >= until; }, 3'000 * more + 2'000);
    }
    // Every answer the panel took is in the store.
    bool AllWritten() {
        return QTest::qWaitFor(
            [&] {
                // Both conditions together mean no answer was lost, including those taken while
                // recording was stopped.
                return Status().waiting == 0 && Status().written == std::uint64_t(answers.count);
            },
            8'000);
    }

    TrendsWindow* OpenTrends() {
        for (QAction* action : form->actions()) {
            // Triggers every action whose text starts with Trends. The window it opens is then
            // found as a child of the form.
            if (action->text().startsWith(QStringLiteral("Trends"))) {
                action->trigger();
            }
        }
        return form->findChild<TrendsWindow*>();
    }
    std::vector<LineEvent> RecordingEvents() const {
        std::vector<LineEvent> events;
        const LineRecord& record = form->lineRecord();
        // Goes through only the entries still held in the line record, oldest first.
        for (std::uint64_t seq = record.firstSeq(); seq < record.endSeq(); ++seq) {
            const LineEvent event = record.at(seq).event;
            if (event == LineEvent::RecordingStopped || event == LineEvent::RecordingResumed) {
                events.push_back(event);
            }
        }
        return events;
    }

    SimProcess sim;
    ProtocolState state;
    RegisterImage image;
    Answers answers;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(HistorySimTest, AFullDiskStopsRecordingUntilSpaceIsFreed) {
    // A 1 << 20 byte (1 MiB) filesystem is mounted on the data folder, so it can really be filled.
    ScratchMount disk(Folder(), 1 << 20);
    M7_MOUNT_OR_SKIP(disk);
    StartPanel();
    ASSERT_TRUE(WaitForAnswers(2));
    // Confirms the store works before the disk fills.
    ASSERT_TRUE(AllWritten());
    const std::string filler = Folder() + "/filler";
    {
        std::ofstream fill(filler, std::ios::binary);
        const std::string page(4096, 'x');
        // Writes 4096-byte pages until a write fails, which happens when the disk is full.
        while (fill.write(page.data(), page.size())) {
        }
    }
    ASSERT_TRUE(WaitForState(HistoryState::Stopped));
    EXPECT_EQ(Status().fault, HistoryFault::DiskFull);
    TrendsWindow* trends = OpenTrends();
    ASSERT_NE(trends, nullptr);
    EXPECT_EQ(trends->historyBar()->stateText().toStdString(),
              "Recording stopped: The disk of the history store " + Store() + " is full.");
    // Answers keep arriving while the store is stopped. AllWritten below later shows they reached
    // the store.
    ASSERT_TRUE(WaitForAnswers(2)) << "the panel goes on polling";
    EXPECT_TRUE(form->Comm1.isOpen());

    std::filesystem::remove(filler);
    // Removing the filler frees the space, and the store resumes with no action from the panel.
    ASSERT_TRUE(WaitForState(HistoryState::Recording));
    StopPolling();
    EXPECT_TRUE(AllWritten());
    // Every answer the panel took, including those while the disk was full, is stored for this
    // line.
    EXPECT_EQ(StoredAnswers(Store(), {sim.devicePath().toStdString(), 1}).size(),
              std::size_t(answers.count));
    // Exactly one stop and one resume are logged: the full disk is not reported again on each
    // failed write.
    EXPECT_EQ(RecordingEvents(),
              (std::vector<LineEvent>{LineEvent::RecordingStopped, LineEvent::RecordingResumed}));
}

TEST_F(HistorySimTest, AReadOnlyFolderIsWaitedForAndALockedStoreToo) {
    ScratchMount disk(Folder(), 4 << 20);
    M7_MOUNT_OR_SKIP(disk);
    // With the folder read-only, the store fails at start, before any answer arrives.
    ASSERT_TRUE(disk.SetReadOnly(true));
    StartPanel();
    ASSERT_TRUE(WaitForState(HistoryState::Stopped));
    EXPECT_EQ(Status().fault, HistoryFault::ReadOnly);
    ASSERT_TRUE(WaitForAnswers(2));
    ASSERT_TRUE(disk.SetReadOnly(false));
    ASSERT_TRUE(WaitForState(HistoryState::Recording));
    ASSERT_TRUE(AllWritten());

    {
        // A second connection holding a write transaction (BEGIN IMMEDIATE) keeps the database
        // locked against the panel's writes until COMMIT.
        SqliteDb other(Store(), SQLITE_OPEN_READWRITE);
        other.Exec("BEGIN IMMEDIATE");
        ASSERT_TRUE(WaitForState(HistoryState::Stopped));
        EXPECT_EQ(Status().fault, HistoryFault::Locked);
        ASSERT_TRUE(WaitForAnswers(2));
        // Answers taken while the lock was held must still reach the store after COMMIT.
        other.Exec("COMMIT");
    }
    ASSERT_TRUE(WaitForState(HistoryState::Recording));
    StopPolling();
    EXPECT_TRUE(AllWritten());
    EXPECT_EQ(StoredAnswers(Store(), {sim.devicePath().toStdString(), 1}).size(),
              std::size_t(answers.count));
}

// A file the panel did not write, or cannot read, is kept as it was; a damaged or
// foreign one beside a new store, a newer panel's where it is.
TEST_F(HistorySimTest, FilesThatAreNoStoreOfThisPanelAreKept) {
    // A fixed seed gives the same 32 KiB of random bytes on every run.
    std::mt19937 random(25);
    std::string noise(32 * 1024, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    // Makes a store with this panel's application id but a schema version one above the current
    // one.
    const auto newer = [] {
        SqliteDb db(Store(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec(("PRAGMA application_id = " + std::to_string(kHistoryApplicationId) +
                 "; PRAGMA user_version = " + std::to_string(kHistorySchemaVersion + 1) +
                 "; CREATE TABLE future (x)")
                    .c_str());
    };
    // Writes 3000 answers through the store's own writer, then truncates the file to half its
    // size.
    const auto cutInHalf = [] {
        {
            HistoryWriter writer(TestConfig(Store()));
            writer.SetLine(kLine);
            for (int i = 0; i < 3'000; ++i) {
                writer.Record(Answer(kT0 + i * 1'000, static_cast<std::uint8_t>(i % 3), 1));
            }
        }
        std::filesystem::resize_file(Store(), std::filesystem::file_size(Store()) / 2);
    };
    // setAside tells whether the file is moved aside for a new store or left in place with
    // recording stopped. reason is text the trend window must contain.
    const struct {
        const char* name;
        std::function<void()> make;
        bool setAside;
        const char* reason;
    } cases[] = {
        {"random bytes", [&] { WriteBytes(Store(), noise); }, true, "is not a history store"},
        {"cut in half", cutInHalf, true, "is damaged"},
        {"a newer panel's", newer, false, "was written by a newer version of the panel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling SetUp again gives each case empty settings and an empty folder. The form.reset()
        // at the end of the previous case has already closed that case's panel.
        SetUp();
        c.make();
        // Keeps the file's bytes from before the panel starts, to show they are left unchanged.
        const std::string before = FileBytes(Store());
        answers.count = 0;
        StartPanel();
        ASSERT_TRUE(WaitForAnswers(2));
        const HistoryStatus status = Status();
        TrendsWindow* trends = OpenTrends();
        ASSERT_NE(trends, nullptr);
        const std::string shown = trends->historyBar()->stateText().toStdString();
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        // Even where a new store takes over, the line record first shows recording stopped.
        EXPECT_EQ(RecordingEvents().front(), LineEvent::RecordingStopped);
        if (c.setAside) {
            // The set-aside file keeps exactly the old bytes, and the new store beside it takes
            // every answer.
            EXPECT_EQ(FileBytes(status.setAsidePath), before);
            StopPolling();
            EXPECT_TRUE(AllWritten());
        } else {
            // The newer panel's file is neither moved nor written: recording stays stopped and the
            // bytes are unchanged.
            EXPECT_EQ(status.state, HistoryState::Stopped);
            EXPECT_EQ(FileBytes(Store()), before);
        }
        EXPECT_TRUE(form->Comm1.isOpen());
        form.reset();
    }
}

TEST_F(HistorySimTest, AfterARestartTheEarlierMinutesAreThereAtOnce) {
    StartPanel();
    ASSERT_TRUE(WaitForAnswers(6));
    StopPolling();
    ASSERT_TRUE(AllWritten());
    // Taken after everything has been written, so every stored point lies at or before this time.
    const qint64 stoppedMs = QDateTime::currentMSecsSinceEpoch();
    // Destroying the form ends the first run. The second form below reads the same store without
    // opening a port.
    form.reset();

    form = std::make_unique<TForm1>(state, image);
    form->StartHistory(true);
    form->show();
    TrendsWindow* trends = OpenTrends();
    ASSERT_NE(trends, nullptr);
    QSignalSpy drawn(trends, &TrendsWindow::drawnFromStore);
    // Passes if drawnFromStore has already been recorded or comes within 5 s.
    ASSERT_TRUE(!drawn.isEmpty() || drawn.wait(5'000));
    EXPECT_TRUE(trends->fromStore());
    int points = 0;
    for (TrendChartView* view : trends->views()) {
        for (QAbstractSeries* series : view->plot()->series()) {
            // The run state's and alarms' lanes are bands: their steps are the upper edge.
            auto* band = qobject_cast<QAreaSeries*>(series);
            // A band draws its steps as its upper line. Any other series must be a line series, or
            // the assert fails.
            auto* line = band != nullptr ? band->upperSeries() : qobject_cast<QLineSeries*>(series);
            ASSERT_NE(line, nullptr);
            for (const QPointF& p : line->points()) {
                // No point is later than the end of the first run, so everything drawn came from
                // the store.
                EXPECT_LE(p.x(), static_cast<qreal>(stoppedMs));
                ++points;
            }
        }
    }
    EXPECT_GT(points, 0) << "the minutes before the restart are drawn";
}
