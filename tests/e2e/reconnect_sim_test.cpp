// The panel polling the simulated controller through a link, as through a by-id name,
// while the controller's adapter is pulled and plugged back ("unplug SECONDS").
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

#include "protocol_state.h"
#include "register_image.h"
#include "sim_process.h"
#include "tform1.h"

namespace {

// Caption of BitBtn7 while the port is closed and no reconnection is awaited; kClose stays the
// caption while the port is open and also while the panel waits for the device to come back, as
// the first test checks with Comm1 closed.
const QString kOpen = QString::fromUtf8("打开串口");
const QString kClose = QString::fromUtf8("关闭串口");
// Two of these cycles give every block time to be asked, which is why SetUp and the replug test
// wait that long for the link lamp.
constexpr int kCycleMs = 3000; // three blocks, one a second
// Back under its name: the next attempt (one a second) reopens it, the next poll tick
// (one a second) asks, and the answer comes after the read's 100 ms of silence.
constexpr int kResumeMs = 2000 + 250;

// Counts the entries of a directory, including device nodes and links, leaving out . and ..; on
// /proc/self/fd and /proc/self/task this counts the process's open descriptors and threads.
int Entries(const char* directory) {
    return static_cast<int>(
        QDir(directory).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

class ReconnectSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sim.devicePath().isEmpty());
        form = std::make_unique<TForm1>(state, image);
        form->show();
        form->ComboBox4->clearEditText();
        // The link's name is typed in place of the device path, so the panel opens the device only
        // through the link.
        QTest::keyClicks(form->ComboBox4->lineEdit(), link);
        QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
        ASSERT_TRUE(form->Comm1.isOpen());
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
        // Each test starts with polling running: a register already holds a value from the
        // simulator and the link lamp is lit.
        ASSERT_TRUE(WaitFor([&] { return image[15] == 3800 && LinkLampLit(); }, 2 * kCycleMs));
    }

    bool WaitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }
    bool LinkLampLit() const { return form->Image14->isVisible(); }
    // The port lamp counts as lit only when Image20 shows and Image9 is hidden.
    bool PortLampLit() const { return form->Image20->isVisible() && !form->Image9->isVisible(); }
    // The tests take the link's existence as the sign that the adapter is plugged back.
    bool LinkPresent() const { return QFileInfo(link).exists(); }

    // True when nobody holds the device behind the link.
    bool DeviceFree() const {
        // Another open of the device plus a non-blocking exclusive flock, so the lock fails while
        // another open description holds one; closing the descriptor drops the lock taken here.
        const int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return free;
    }

    // Members are built in declaration order, so dir exists before link is formed from it, and
    // link exists before the simulator is started with it.
    QTemporaryDir dir;
    const QString link = dir.filePath("usb-M7_Controller-if00-port0");
    SimProcess sim{{"--link", link}};
    ProtocolState state;
    RegisterImage image;
    std::unique_ptr<TForm1> form;
};

TEST_F(ReconnectSimTest, PollingResumesByItselfAfterTheAdapterIsBack) {
    sim.command("unplug 3");
    // New values in every block, so whichever block is asked next brings one.
    sim.command("set 0 4321");
    sim.command("set 15 1234");
    sim.command("set 23 2345");
    // Within a second of the unplug both lamps go out and Comm1 closes, yet the caption stays
    // kClose: the panel waits to reconnect rather than returning to closed.
    EXPECT_TRUE(WaitFor([&] { return !PortLampLit() && !LinkLampLit(); }, 1000));
    EXPECT_EQ(form->BitBtn7->text(), kClose);
    EXPECT_FALSE(form->Comm1.isOpen());

    ASSERT_TRUE(WaitFor([&] { return LinkPresent(); }, 5000));
    QElapsedTimer back;
    back.start();
    // Any one of the three new values is enough, since which block is polled first after the
    // reopen is not fixed.
    EXPECT_TRUE(WaitFor([&] { return image[0] == 4321 || image[15] == 1234 || image[23] == 2345; },
                        kResumeMs))
        << "no new value " << back.elapsed() << " ms after the device came back";
    std::printf("new value in the register image %lld ms after the device came back\n",
                static_cast<long long>(back.elapsed()));
    EXPECT_TRUE(PortLampLit());
    // The link lamp may light a little after the value lands in the image, hence a short wait
    // instead of a plain check.
    EXPECT_TRUE(WaitFor([&] { return LinkLampLit(); }, 500));
    EXPECT_EQ(form->BitBtn7->text(), kClose);
}

TEST_F(ReconnectSimTest, AClickWhileWaitingReturnsToClosedAndOpensNothing) {
    sim.command("unplug 1");
    ASSERT_TRUE(WaitFor([&] { return !form->Comm1.isOpen(); }, 1000));
    QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
    EXPECT_EQ(form->BitBtn7->text(), kOpen);
    EXPECT_FALSE(PortLampLit());

    ASSERT_TRUE(WaitFor([&] { return LinkPresent(); }, 3000));
    // Waiting two seconds after the link is back spans the once-a-second reopen attempts, so a
    // reopen that should not happen would show.
    QTest::qWait(2000);
    EXPECT_FALSE(form->Comm1.isOpen());
    EXPECT_EQ(form->BitBtn7->text(), kOpen);
    EXPECT_TRUE(DeviceFree()) << "the panel holds the device again";
}

TEST_F(ReconnectSimTest, TwentyReplugsLeaveNoDescriptorOrThreadBehind) {
    // The baseline is taken after SetUp, with the port open and polling running, so steady
    // descriptors and threads are counted on both sides.
    const int fds = Entries("/proc/self/fd");
    const int threads = Entries("/proc/self/task");
    for (int cycle = 0; cycle < 20; ++cycle) {
        sim.command("unplug 0.2");
        // Each cycle must both close and reopen, so every replug really passes through a
        // reconnection.
        ASSERT_TRUE(WaitFor([&] { return !form->Comm1.isOpen(); }, 1000)) << "cycle " << cycle;
        ASSERT_TRUE(WaitFor([&] { return form->Comm1.isOpen(); }, 3000)) << "cycle " << cycle;
    }
    EXPECT_TRUE(WaitFor([&] { return LinkLampLit(); }, 2 * kCycleMs)) << "polling goes on";
    EXPECT_EQ(Entries("/proc/self/fd"), fds);
    EXPECT_EQ(Entries("/proc/self/task"), threads);
}

} // namespace
