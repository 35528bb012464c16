/*
 * Checks how the window opens and closes its serial port from BitBtn7 and how the name, baud-rate
 * and format combo boxes reach the TComm component. A pseudo-terminal pair stands in for a working
 * device, and a temporary directory supplies a plain file, a directory and a symbolic link for
 * openings that must fail. Each failure is expected to show exactly one message box, which
 * MessageBoxWatcher records and dismisses; afterwards the button caption, both lamp pictures and
 * the component must all report the port closed.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pty_pair.h"
#include "window_fixture.h"
#include "wire_frames.h"

namespace {

const QString kOpen = QString::fromUtf8("打开串口");
const QString kClose = QString::fromUtf8("关闭串口");
const QString kOpenFailed = QString::fromUtf8("打开串口错误");

} // namespace

class PortTest : public WindowTest {
protected:
    // Types key by key, so every prefix of the name passes through the box's edit handling as an
    // operator's typing would.
    void TypePort(const QString& name) {
        form->ComboBox4->clearEditText();
        QTest::keyClicks(form->ComboBox4->lineEdit(), name);
    }

    // Both pictures are checked, so a lamp showing both or neither counts as not lit.
    bool PortLampLit() const { return form->Image20->isVisible() && !form->Image9->isVisible(); }

    void ExpectClosed(const char* what) {
        EXPECT_EQ(form->BitBtn7->text(), kOpen) << what;
        EXPECT_FALSE(PortLampLit()) << what;
        EXPECT_FALSE(form->Comm1.isOpen()) << what;
    }

    PtyPair line;
    QTemporaryDir dir;
};

TEST_F(PortTest, FailedOpeningsAreShownOnceAndLeaveThePortClosed) {
    QFile file(dir.filePath("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString held = dir.filePath("second-name");
    ASSERT_TRUE(QFile::link(QString::fromStdString(line.slavePath()), held));
    // A second component opens the slave first, so the window's own opening finds the terminal
    // held, both under its own name and through the link.
    TComm holder;
    holder.setCommName(QString::fromStdString(line.slavePath()));
    holder.OpenPort();

    const struct {
        const char* what;
        QString name;
    } cases[] = {
        {"missing device", "/dev/m7-no-such-device"},
        {"regular file", file.fileName()},
        {"directory", dir.path()},
        {"held under another name", held},
        {"held under its own name", QString::fromStdString(line.slavePath())},
    };
    for (const auto& c : cases) {
        TypePort(c.name);
        MessageBoxWatcher watcher;
        form->BitBtn7->click();
        EXPECT_EQ(watcher.texts, QStringList{kOpenFailed}) << c.what;
        // The failure box offers a single OK button.
        EXPECT_EQ(watcher.buttons, 1) << c.what;
        ExpectClosed(c.what);
    }
    // Releases the terminal only after every case has been tried against it.
    holder.ClosePort();
}

TEST_F(PortTest, OpenAndCloseWithTheButton) {
    TypePort(QString::fromStdString(line.slavePath()));
    EXPECT_EQ(form->Comm1.commName(), QString::fromStdString(line.slavePath()));
    form->BitBtn7->click();
    EXPECT_EQ(form->BitBtn7->text(), kClose);
    EXPECT_TRUE(PortLampLit());
    EXPECT_TRUE(form->Comm1.isOpen());

    // Renaming the port while it is open leaves the open line alone; the new name only matters at
    // the next opening.
    TypePort("COM9");
    EXPECT_TRUE(form->Comm1.isOpen()) << "a new name waits for the next opening";
    form->BitBtn7->click();
    ExpectClosed("after closing");
}

TEST_F(PortTest, DeviceLossReturnsToClosedSilently) {
    TypePort(QString::fromStdString(line.slavePath()));
    form->BitBtn7->click();
    ASSERT_TRUE(form->Comm1.isOpen());
    // The watcher is started before the hang-up so that any message box raised by the loss would
    // be caught.
    MessageBoxWatcher watcher;
    line.closeMaster();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->BitBtn7->text() == kOpen; }, 2000));
    ExpectClosed("after the device went away");
    EXPECT_TRUE(watcher.texts.isEmpty());

    PtyPair fresh;
    TypePort(QString::fromStdString(fresh.slavePath()));
    form->BitBtn7->click();
    EXPECT_TRUE(form->Comm1.isOpen()) << "a later click opens afresh";
}

TEST_F(PortTest, FormatAndBaudRateBoxes) {
    const struct {
        QString text;
        TComm::TParity parity;
    } formats[] = {
        {"8_E_1", TComm::TParity::Even}, {"8_e_1", TComm::TParity::Even},
        {"8_O_1", TComm::TParity::Odd},  {"8_O_1 ", TComm::TParity::Odd},
        {"8_N_2", TComm::TParity::None}, {"", TComm::TParity::None},
    };
    for (const auto& f : formats) {
        form->ComboBox6->setEditText(f.text);
        EXPECT_EQ(form->Comm1.parity(), f.parity) << f.text.toStdString();
        EXPECT_EQ(form->Comm1.byteSize(), TComm::TByteSize::_8);
        EXPECT_EQ(form->Comm1.stopBits(), TComm::TStopBits::_1);
    }

    form->ComboBox5->clearEditText();
    EXPECT_EQ(form->Comm1.baudRate(), 0u);
    // Each key reapplies the rate, so "3840" is set on the way to 38400.
    QTest::keyClicks(form->ComboBox5->lineEdit(), "3840");
    EXPECT_EQ(form->Comm1.baudRate(), 3840u);
    QTest::keyClick(form->ComboBox5->lineEdit(), Qt::Key_0);
    EXPECT_EQ(form->Comm1.baudRate(), 38400u);
    // The first entry of the box's list is 4800.
    form->ComboBox5->setCurrentIndex(0);
    EXPECT_EQ(form->Comm1.baudRate(), 4800u);
}

TEST_F(PortTest, PollRequestsReachTheLineOnlyWhileOpen) {
    form->CheckBox2->click();
    // This tick fires while the port is closed; the empty read after opening shows that its
    // request was neither sent nor held back for the line.
    form->Timer1Timer();
    TypePort(QString::fromStdString(line.slavePath()));
    form->BitBtn7->click();
    EXPECT_TRUE(line.read(8, std::chrono::milliseconds(200)).empty())
        << "nothing from the closed port";

    // The address box accepts a hexadecimal prefix, so "0x1F" reaches the line as address 0x1F.
    form->ComboBox1->setEditText("0x1F");
    form->Timer1Timer();
    EXPECT_EQ(line.read(8, std::chrono::milliseconds(1000)), wire::kReadBlock0At1F);
}
