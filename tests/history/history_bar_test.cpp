// The history bar of the trend window: the switch, the store's place, and the one line
// that says whether it records or why not.
#include <QCheckBox>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "history_bar.h"
#include "history_schema.h"
#include "panel_history.h"
#include "scratch_home.h"
#include "sqlite_db.h"

namespace {

// Registers ScratchHome once for the whole program, so XDG_DATA_HOME and XDG_CONFIG_HOME point
// into a scratch folder before any SetUp runs; ScratchHome::Data() reads that variable.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

class HistoryBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing the panel's settings and deleting the data folder starts each test with the
        // default switch and folder and no store on disk; a switch left off by one test would
        // otherwise carry into the next.
        QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel")).clear();
        std::filesystem::remove_all(ScratchHome::Data());
    }
    // The default store under the scratch data folder, the path the bar's messages are expected to
    // name.
    static std::string StorePath() { return ScratchHome::Data() + "/m7-panel/history.sqlite"; }

    // The bar's line once the writer has opened (or failed to open) the store.
    static QString Settled(HistoryBar& bar, PanelHistory& history) {
        // Polls at most 200 times at 10 ms, about two seconds, while the writer is still Opening;
        // if it never settles, the loop just ends and the line is read as it is.
        for (int i = 0; i < 200 && history.Status().state == HistoryState::Opening; ++i) {
            QTest::qWait(10);
        }
        // After a short extra wait, Refresh rebuilds the line from the current status before it is
        // read.
        QTest::qWait(20);
        bar.Refresh();
        return bar.stateText();
    }

    PanelClock clock_;
};

} // namespace

TEST_F(HistoryBarTest, TheSwitchTurnsRecordingOffAndOn) {
    // The second argument allows history for this run; with false, as further down, the switch is
    // disabled and the line names --no-history.
    PanelHistory history(clock_, true);
    HistoryBar bar(history);
    EXPECT_TRUE(bar.recordSwitch()->isChecked());
    EXPECT_EQ(Settled(bar, history), QStringLiteral("Recording."));
    // A real click on the checkbox reaches the history, and the bar's line changes at once, with
    // no Settled needed.
    QTest::mouseClick(bar.recordSwitch(), Qt::LeftButton);
    EXPECT_FALSE(history.recording());
    EXPECT_EQ(bar.stateText(), QStringLiteral("Not recording."));
    QTest::mouseClick(bar.recordSwitch(), Qt::LeftButton);
    EXPECT_TRUE(history.recording());

    PanelHistory noHistory(clock_, false);
    HistoryBar off(noHistory);
    EXPECT_FALSE(off.recordSwitch()->isEnabled());
    EXPECT_EQ(off.stateText(), QStringLiteral("Not recording: started with --no-history."));
}

TEST_F(HistoryBarTest, AFaultIsShownWithItsReason) {
    std::filesystem::create_directories(ScratchHome::Data() + "/m7-panel");
    {
        // In its own block, so the connection is closed before PanelHistory opens the same file;
        // the store carries the panel's application id but user_version 9, above
        // kHistorySchemaVersion.
        SqliteDb db(StorePath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec(("PRAGMA application_id = " + std::to_string(kHistoryApplicationId) +
                 "; PRAGMA user_version = 9")
                    .c_str());
    }
    PanelHistory history(clock_, true);
    HistoryBar bar(history);
    // The fault's text follows "Recording stopped: ", and the store is left untouched.
    EXPECT_EQ(Settled(bar, history).toStdString(),
              "Recording stopped: The history store " + StorePath() +
                  " was written by a newer version of the panel (schema version 9, this panel "
                  "knows up to " +
                  std::to_string(kHistorySchemaVersion) + "); it is left as it is.");
}

TEST_F(HistoryBarTest, AFileSetAsideIsToldOf) {
    std::filesystem::create_directories(ScratchHome::Data() + "/m7-panel");
    // A plain text file where the store should be; recording goes on with a new store.
    WriteBytes(StorePath(), "not a database at all, and long enough to be looked at");
    PanelHistory history(clock_, true);
    HistoryBar bar(history);
    const QString text = Settled(bar, history);
    // Only the start and the end are compared, so the middle of the set-aside file's name is left
    // unchecked; on failure the whole line is printed.
    EXPECT_TRUE(text.startsWith(QString::fromStdString(
        "Recording. " + StorePath() +
        " is not a history store of this panel. The file found there was set aside as ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("-not-a-store.sqlite and a new store started.")))
        << text.toStdString();
}
