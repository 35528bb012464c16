// A device lost while open is waited for under its name and reopened by itself; a click
// ends the waiting. The name is a link, as a by-id name is, moved to a new terminal.
#include <QTemporaryDir>
#include <cstring>
#include <termios.h>

#include "block_response.h"
#include "child_holder.h"
#include "frames.h"
#include "pty_pair.h"
#include "thread_start_fault.h"
#include "window_fixture.h"

namespace {

const QString kOpen = QString::fromUtf8("打开串口");
const QString kClose = QString::fromUtf8("关闭串口");
// One reconnection attempt a second, and time for the one in progress.
constexpr int kReopenMs = 2500;

class ReconnectTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        PointLinkAt(*first);
        form->ComboBox4->setEditText(link);
        form->BitBtn7->click();
        ASSERT_TRUE(form->Comm1.isOpen());
    }

    void PointLinkAt(const PtyPair& line) {
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QString::fromStdString(line.slavePath()), link));
    }

    // Pulls the adapter: its terminal hangs up and its name goes.
    void Unplug() {
        first->closeMaster();
        QFile::remove(link);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Comm1.isOpen(); }, 2000));
    }

    bool PortLampLit() const { return form->Image20->isVisible() && !form->Image9->isVisible(); }
    QString LampTip() const { return form->Image9->toolTip(); }

    QTemporaryDir dir;
    const QString link = dir.filePath("usb-FTDI_FT232R_A9-if00-port0");
    std::unique_ptr<PtyPair> first = std::make_unique<PtyPair>();
};

TEST_F(ReconnectTest, WaitsSilentlyUnderTheNameThenReopensWithTheCurrentSettings) {
    const std::vector<std::uint8_t> answer = BlockResponse({});
    form->Comm1ReceiveData(&form->Comm1, answer.data(), static_cast<quint16>(answer.size()));
    ASSERT_TRUE(form->Image14->isVisible()) << "a good answer lights the link lamp";
    MessageBoxWatcher watcher;
    Unplug();
    EXPECT_EQ(form->BitBtn7->text(), kClose);
    EXPECT_FALSE(PortLampLit());
    EXPECT_FALSE(form->Image14->isVisible()) << "no line, no link";
    EXPECT_TRUE(LampTip().contains(link)) << LampTip().toStdString();
    EXPECT_EQ(form->Image20->toolTip(), LampTip());

    QTest::qWait(1500);
    EXPECT_FALSE(form->Comm1.isOpen()) << "nothing there to open";
    form->ComboBox5->setEditText("38400");

    PtyPair second;
    PointLinkAt(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Comm1.isOpen(); }, kReopenMs));
    EXPECT_TRUE(PortLampLit());
    EXPECT_EQ(form->BitBtn7->text(), kClose);
    EXPECT_TRUE(LampTip().isEmpty());
    EXPECT_TRUE(watcher.texts.isEmpty());
    const termios settings = second.lineSettings();
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B38400))
        << "the baud rate chosen while waiting";

    form->CheckBox2->click();
    form->Timer1Timer();
    const RequestFrame expected = BuildReadRequest(1, 10, 10); // block 0 was answered
    EXPECT_EQ(second.read(8, std::chrono::milliseconds(1000)),
              PtyPair::Bytes(expected.begin(), expected.end()))
        << "polling reaches the new device";

    form->BitBtn7->click();
    EXPECT_EQ(form->BitBtn7->text(), kOpen);
    EXPECT_FALSE(form->Comm1.isOpen());
}

TEST_F(ReconnectTest, AClickWhileWaitingReturnsToClosedAndStopsLooking) {
    Unplug();
    form->BitBtn7->click();
    EXPECT_EQ(form->BitBtn7->text(), kOpen);
    EXPECT_FALSE(PortLampLit());
    EXPECT_TRUE(LampTip().isEmpty());

    PtyPair second;
    PointLinkAt(second);
    QTest::qWait(kReopenMs);
    EXPECT_FALSE(form->Comm1.isOpen()) << "nothing is opened after the click";
    EXPECT_EQ(form->BitBtn7->text(), kOpen);

    MessageBoxWatcher watcher;
    form->BitBtn7->click();
    EXPECT_TRUE(form->Comm1.isOpen()) << "the next click opens as always";
    EXPECT_TRUE(watcher.texts.isEmpty());
}

// Every failed attempt is tried again, whatever failed: a thread that could not be started
// (before, only the serial component's own errors were, and such a failure ended the
// waiting while the tooltip still said it went on), or another program holding the device.
// The port lamp's tooltip says why the last attempt failed, and the record keeps each new
// reason once for the diagnostics window, however many attempts fail for it.
TEST_F(ReconnectTest, AnyFailedAttemptIsRetriedAndItsReasonShown) {
    Unplug();
    const QString gone = QStringLiteral("does not exist");
    EXPECT_TRUE(QTest::qWaitFor([&] { return LampTip().contains(gone); }, kReopenMs))
        << LampTip().toStdString();
    QTest::qWait(PortReconnect::kIntervalMs + 100); // another attempt, for the same reason
    PtyPair second;
    PointLinkAt(second);
    const QString noThread = QString::fromLocal8Bit(std::strerror(EAGAIN));
    {
        const ThreadStartsFail failing;
        EXPECT_TRUE(QTest::qWaitFor([&] { return LampTip().contains(noThread); }, kReopenMs))
            << LampTip().toStdString();
    }
    EXPECT_TRUE(LampTip().contains(link)) << "the tooltip still names what is waited for";
    QString heldBy;
    {
        const ChildHolder holder = ChildHolder::Terminal(second.slavePath());
        heldBy = QStringLiteral("PID %1").arg(holder.pid());
        EXPECT_TRUE(QTest::qWaitFor([&] { return LampTip().contains(heldBy); }, kReopenMs))
            << LampTip().toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Comm1.isOpen(); }, kReopenMs));
    EXPECT_TRUE(LampTip().isEmpty());

    QStringList failures;
    const LineRecord& record = form->lineRecord();
    for (std::uint64_t seq = record.firstSeq(); seq < record.endSeq(); ++seq) {
        if (record.at(seq).event == LineEvent::OpenFailed) {
            failures << QString::fromStdString(record.at(seq).text);
        }
    }
    ASSERT_EQ(failures.size(), 3) << failures.join('\n').toStdString();
    EXPECT_TRUE(failures[0].contains(gone)) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].contains(noThread)) << failures[1].toStdString();
    EXPECT_TRUE(failures[2].contains(heldBy)) << failures[2].toStdString();
}

// The event loop ends when the window closes, as the program's does; nothing waits
// for the device or asks the operator anything.
TEST_F(ReconnectTest, ClosingTheWindowWhileWaitingEndsAtOnce) {
    Unplug();
    PtyPair second;
    PointLinkAt(second);
    MessageBoxWatcher watcher;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] { form->close(); });
    QTimer::singleShot(kReopenMs, &guard, [] { QApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0) << "the loop went on after the window closed";
    EXPECT_FALSE(form->Comm1.isOpen());
    EXPECT_TRUE(watcher.texts.isEmpty());
}

} // namespace
