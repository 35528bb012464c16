// The panel's history switch and folder: on by default in the user's data folder,
// remembered when switched, off for one run with --no-history, and the answers of the
// panel's line into the store on the writer's thread.
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "panel_history.h"
#include "scratch_home.h"

namespace {

// The same scratch home as the other history tests, so the default folder resolves inside it.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

// The wall time goes through the panel clock, so the stored timeMs can be compared with the kT0
// offsets; each register is set to 7.
BlockAnswer Block(const PanelClock& clock, std::int64_t wallMs, std::uint8_t block) {
    BlockAnswer answer;
    answer.block = block;
    answer.time = clock.FromWallMs(wallMs);
    answer.registers.fill(7);
    return answer;
}

class PanelHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset for every test: the remembered switch and folder live in these settings, and the
        // store lives in the data folder.
        QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel")).clear();
        std::filesystem::remove_all(ScratchHome::Data());
    }

    PanelClock clock_;
};

// Waits at most 200 × 25 ms, about 5 s, then asks once more, so a condition met during the last
// wait still counts.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        QTest::qWait(25);
    }
    return done();
}

} // namespace

TEST_F(PanelHistoryTest, OnByDefaultInTheUsersDataFolder) {
    const std::string expected = ScratchHome::Data() + "/m7-panel/history.sqlite";
    {
        PanelHistory history(clock_, true);
        // The spy exists only from here on, so it sees a statusChanged that the event loop run by
        // qWait delivers after construction.
        QSignalSpy changed(&history, &PanelHistory::statusChanged);
        EXPECT_TRUE(history.recording());
        EXPECT_EQ(history.storePath().toStdString(), expected);
        ASSERT_TRUE(WaitFor([&] { return history.Status().recording(); }));
        EXPECT_TRUE(WaitFor([&] { return !changed.isEmpty(); })) << "told on the GUI thread";

        PanelLineName name{QStringLiteral("/dev/ttyUSB3"), 4};
        // The source is called for each answer, not once: the address changes between the two
        // answers, and each one is stored under the address current when it arrived.
        history.SetLineSource([&name] { return name; });
        history.LineChanged(LineChange::PollingOn, clock_.FromWallMs(kT0), {});
        history.Answer(Block(clock_, kT0 + 1'000, 2));
        name.address = 5; // the operator picked another address while polling
        history.Answer(Block(clock_, kT0 + 2'000, 0));
    }
    // history has been destroyed by this point, and the answers are read back from the file;
    // address 4 holds only the first answer.
    const std::vector<HistoryAnswer> stored = StoredAnswers(expected, {"/dev/ttyUSB3", 4});
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].timeMs, kT0 + 1'000);
    EXPECT_EQ(stored[0].block, 2);
    EXPECT_EQ(StoredAnswers(expected, {"/dev/ttyUSB3", 5}).size(), 1U);
}

TEST_F(PanelHistoryTest, TheSwitchIsRememberedAndNoHistoryLastsOneRun) {
    {
        PanelHistory history(clock_, true);
        // SetRecording(false) is saved, because the next PanelHistory starts with recording off.
        history.SetRecording(false);
        EXPECT_FALSE(history.recording());
        history.Answer(Block(clock_, kT0, 0));
    }
    {
        PanelHistory history(clock_, true);
        EXPECT_FALSE(history.recording()) << "remembered";
        history.SetRecording(true);
        EXPECT_TRUE(history.recording());
    }
    const std::string path = ScratchHome::Data() + "/m7-panel/history.sqlite";
    // Only the data folder is removed; the settings stay, so the check below sees only what the
    // --no-history run writes.
    std::filesystem::remove_all(ScratchHome::Data());
    {
        // Passing false keeps this run from recording even though the remembered switch is on, yet
        // Status().path still gives the default store.
        PanelHistory history(clock_, false);
        EXPECT_FALSE(history.recording()) << "--no-history";
        history.SetLineSource([] { return PanelLineName{QStringLiteral("/dev/ttyUSB0"), 1}; });
        history.Answer(Block(clock_, kT0, 0));
        EXPECT_EQ(history.Status().path, path);
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing written with --no-history";
    // A run with history allowed again finds the switch as it was saved before the --no-history
    // run.
    PanelHistory history(clock_, true);
    EXPECT_TRUE(history.recording()) << "--no-history leaves the remembered switch as it was";
}

TEST_F(PanelHistoryTest, ANewFolderTakesTheFollowingAnswers) {
    ScratchDir other;
    const std::string first = ScratchHome::Data() + "/m7-panel/history.sqlite";
    {
        PanelHistory history(clock_, true);
        history.SetLineSource([] { return PanelLineName{QStringLiteral("/dev/ttyUSB0"), 1}; });
        history.Answer(Block(clock_, kT0, 0));
        // Changing the folder in mid-run: the answer before it goes to the first store and the one
        // after it to history.sqlite in the new folder.
        history.SetFolder(QString::fromStdString(other.path().string()));
        history.Answer(Block(clock_, kT0 + 1'000, 1));
    }
    EXPECT_EQ(StoredAnswers(first, kLine).size(), 1U);
    EXPECT_EQ(StoredAnswers(other / "history.sqlite", kLine).size(), 1U);
    // A fresh PanelHistory reads the new folder back from the settings.
    PanelHistory history(clock_, true);
    EXPECT_EQ(history.folder().toStdString(), other.path().string()) << "remembered";
}
