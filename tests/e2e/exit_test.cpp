// Every way of ending the panel with the port open gives the device back: the quitting
// signals through the normal end of the event loop, the loss of the display through the
// exit handler.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "device_holders.h"
#include "lock_file.h"
#include "pty_pair.h"
#include "run_as_nobody.h"

namespace {

// The panel with its port open on path, as a child process.
class OpenPanel {
public:
    // With awaitState false it does not wait for the opening to end.
    OpenPanel(const QString& path, const QProcessEnvironment& environment, bool awaitState = true,
              const std::function<void()>& inChild = {}) {
        process_.setProcessEnvironment(environment);
        if (inChild) {
            process_.setChildProcessModifier(inChild);
        }
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(M7_PANEL_RUNNER_PATH, {path});
        if (awaitState && process_.waitForReadyRead(10000)) {
            state_ = QString::fromUtf8(process_.readLine()).trimmed();
        }
    }
    ~OpenPanel() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    const QString& state() const { return state_; }
    pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
    // Sends signal to the panel; nothing once it has ended (kill(0) would hit the test).
    void signal(int signal) {
        if (pid() > 0) {
            ::kill(pid(), signal);
        }
    }
    bool finished() { return process_.waitForFinished(10000); }
    QProcess& process() { return process_; }
    QString output() { return QString::fromUtf8(process_.readAllStandardOutput()).trimmed(); }

private:
    QProcess process_;
    QString state_;
};

QProcessEnvironment Headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// A virtual X display of its own, on the first free number.
class XServer {
public:
    XServer() {
        process_.start("Xvfb",
                       {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (process_.waitForReadyRead(10000)) {
            display_ = ":" + QString::fromUtf8(process_.readLine()).trimmed();
        }
    }
    ~XServer() { stop(); }
    const QString& display() const { return display_; }
    void stop() {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    QString display_;
};

class PanelExit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chown(line.slavePath().c_str(), kNobody, static_cast<gid_t>(-1)), 0);
        struct stat info {};
        ASSERT_EQ(::stat(line.slavePath().c_str(), &info), 0);
        device = info.st_rdev;
    }

    void ExpectHeld(OpenPanel& panel) {
        ASSERT_EQ(panel.state(), "open");
        QFile lock(lockFile);
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly)) << "the open port has its lock file";
        EXPECT_EQ(lock.readLine().trimmed().toLongLong(), panel.pid());
        const std::vector<DeviceHolder> holders = OtherHolders(device);
        ASSERT_EQ(holders.size(), 1u);
        EXPECT_EQ(holders[0].pid, panel.pid());
    }

    void ExpectGivenBack(const char* how) {
        EXPECT_FALSE(QFile::exists(lockFile)) << how;
        EXPECT_TRUE(OtherHolders(device).empty()) << how;
        EXPECT_EQ(RunAsNobody(M7_OPEN_PROBE_PATH, {path}), QStringList{"open"}) << how;
    }

    PtyPair line;
    const QString path = QString::fromStdString(line.slavePath());
    const QString lockFile = QtLockFilePath(path);
    dev_t device = 0;
};

} // namespace

TEST_F(PanelExit, QuittingSignalsCloseThePortAndExitWithStatusZero) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        OpenPanel panel(path, Headless());
        ExpectHeld(panel);
        panel.signal(signal);
        ASSERT_TRUE(panel.finished()) << strsignal(signal);
        EXPECT_EQ(panel.process().exitStatus(), QProcess::NormalExit) << strsignal(signal);
        EXPECT_EQ(panel.process().exitCode(), 0) << strsignal(signal);
        ExpectGivenBack(strsignal(signal));
    }
}

// A second Ctrl+C while the panel quits, or a burst from a supervisor: the first signal
// starts the quitting, every later one is absorbed. Quitting takes 5 to 20 ms here, and the
// later signals fall all through it: two signals, the second 1, 2, ... 15 ms after the first,
// and ten, a millisecond apart.
TEST_F(PanelExit, SignalsWhileQuittingAreAbsorbed) {
    using std::chrono::milliseconds;
    std::vector<std::vector<milliseconds>> bursts;
    for (int ms = 1; ms <= 15; ++ms) {
        bursts.push_back({milliseconds(ms)});
    }
    bursts.emplace_back();
    for (int ms = 1; ms < 10; ++ms) {
        bursts.back().push_back(milliseconds(ms));
    }
    for (const std::vector<milliseconds>& later : bursts) {
        const std::string what = std::to_string(later.size() + 1) + " signals, the second " +
                                 std::to_string(later.front().count()) + " ms after the first";
        OpenPanel panel(path, Headless());
        ExpectHeld(panel);
        const auto first = std::chrono::steady_clock::now();
        panel.signal(SIGINT);
        for (std::size_t i = 0; i < later.size(); ++i) {
            std::this_thread::sleep_until(first + later[i]);
            panel.signal(std::array{SIGINT, SIGTERM, SIGHUP}[i % 3]);
        }
        ASSERT_TRUE(panel.finished()) << what;
        EXPECT_EQ(panel.process().exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(panel.process().exitCode(), 0) << what;
        ExpectGivenBack(what.c_str());
    }
}

TEST_F(PanelExit, LosingTheDisplayLeavesNoLockFile) {
    XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", x.display());
    OpenPanel panel(path, environment);
    ExpectHeld(panel);
    x.stop();
    ASSERT_TRUE(panel.finished());
    ExpectGivenBack("after the display went away");
}

TEST(PanelExitWithMessage, ASignalEndsThePanelWhileTheFailedOpeningIsShown) {
    OpenPanel panel("/dev/m7-no-such-device", Headless(), false);
    ASSERT_TRUE(panel.process().waitForStarted(5000));
    QTest::qWait(1500); // the modal message of the failed opening is up by then
    EXPECT_TRUE(panel.output().isEmpty()) << "the click has not ended before the message";
    panel.signal(SIGTERM);
    ASSERT_TRUE(panel.finished());
    EXPECT_EQ(panel.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel.process().exitCode(), 0);
    EXPECT_EQ(panel.output(), "closed");
}

TEST_F(PanelExit, ASignalIgnoredAtStartStaysIgnored) {
    OpenPanel panel(path, Headless(), true, [] { ::signal(SIGHUP, SIG_IGN); });
    ExpectHeld(panel);
    panel.signal(SIGHUP);
    EXPECT_FALSE(panel.process().waitForFinished(1000)) << "nohup's wish is kept";
    panel.signal(SIGTERM);
    ASSERT_TRUE(panel.finished());
    EXPECT_EQ(panel.process().exitCode(), 0);
    ExpectGivenBack("after SIGTERM");
}
