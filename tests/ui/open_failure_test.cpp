/*
 * Tests how a failed opening of the serial port is explained to the operator. A table first checks
 * OpenFailure::Reason directly, mapping each ECommsError reason and the list of present devices to
 * one sentence, and covers exceptions of other kinds. The window tests then type a port name,
 * click the open button and read the informative text of the message box that appears. The last
 * two tests run the open probe as the user nobody through RunAsNobody: one checks the permission
 * wording and the other checks that a lock file naming a process that has exited does not stop the
 * port from opening.
 */
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>

#include "child_holder.h"
#include "lock_file.h"
#include "open_failure.h"
#include "pty_pair.h"
#include "run_as_nobody.h"
#include "window_fixture.h"

namespace {

using Reason = ECommsError::Reason;

// The opening probe's outcome on path as the user nobody.
QStringList ProbeAsNobody(const QString& path) {
    // The probe prints either the single line "open" or two lines, the reason kind's number and
    // then the text, so callers compare the result as a list of those lines.
    return RunAsNobody(M7_OPEN_PROBE_PATH, {path});
}

} // namespace

TEST(OpenFailureReason, OneLineForEveryReason) {
    // Most cases share this list of present devices; the NoDevice case with an empty list shows
    // the other wording for a missing device.
    const QStringList present{"/dev/ttyS0", "/dev/ttyUSB0"};
    const struct {
        ECommsError error;
        QStringList present;
        QString expected;
    } cases[] = {
        {ECommsError("x", Reason::NoDevice, "/dev/ttyUSB3"), present,
         "/dev/ttyUSB3 does not exist; serial devices present: /dev/ttyS0, /dev/ttyUSB0."},
        {ECommsError("x", Reason::NoDevice, "/dev/ttyUSB3"),
         {},
         "/dev/ttyUSB3 does not exist; no serial device is present."},
        {ECommsError("x", Reason::AccessDenied, "/dev/ttyS0"), present,
         "Permission denied for /dev/ttyS0: add the user to the dialout group, then log in "
         "again."},
        {ECommsError("x", Reason::Busy, "/dev/ttyS0", DeviceHolder{4242, "picocom"}), present,
         "/dev/ttyS0 is held by another program: picocom (PID 4242)."},
        {ECommsError("x", Reason::Busy, "/dev/ttyS0", DeviceHolder{4242, ""}), present,
         "/dev/ttyS0 is held by another program: PID 4242."},
        {ECommsError("x", Reason::Busy, "/dev/ttyS0"), present,
         "/dev/ttyS0 is held by another program."},
        {ECommsError("x", Reason::NotSerialDevice, "/tmp/notes"), present,
         "/tmp/notes is not a serial device."},
        {ECommsError("x", Reason::AlreadyOpen), present, "The port is already open."},
        {ECommsError("cannot start the I/O thread"), present,
         "The port could not be opened: cannot start the I/O thread."},
    };
    // The message "x" never shows up for a reason that has its own sentence; only the reasonless
    // constructor appends its message, as in "cannot start the I/O thread" giving "The port could
    // not be opened: cannot start the I/O thread."
    for (const auto& c : cases) {
        EXPECT_EQ(OpenFailure::Reason(c.error, c.present), c.expected);
    }
    // The exception_ptr overload uses what() of a std::exception; anything else, such as the int
    // 42, gets the sentence with no detail.
    EXPECT_EQ(OpenFailure::Reason(std::make_exception_ptr(std::runtime_error("out of memory"))),
              "The port could not be opened: out of memory.");
    EXPECT_EQ(OpenFailure::Reason(std::make_exception_ptr(42)), "The port could not be opened.");
}

class OpenFailureWindowTest : public WindowTest {
protected:
    // Opens name with the button; the informative text of the one message shown.
    QString ReasonShownFor(const QString& name) {
        form->ComboBox4->setEditText(name);
        // The watcher must exist before the click, because the box appears during it.
        MessageBoxWatcher watcher;
        form->BitBtn7->click();
        // Exactly one box with one button. The button caption is back to its starting caption, the
        // port lamp is hidden and Comm1 is closed, so a failure leaves the window as it was at
        // start.
        EXPECT_EQ(watcher.texts, QStringList{QString::fromUtf8("打开串口错误")});
        EXPECT_EQ(watcher.buttons, 1);
        EXPECT_EQ(form->BitBtn7->text(), QString::fromUtf8("打开串口"));
        EXPECT_FALSE(form->Image20->isVisible()) << "the port lamp is out";
        EXPECT_FALSE(form->Comm1.isOpen());
        // value(0) gives an empty string when no box was shown, so the caller's comparison fails
        // instead of indexing past the end.
        return watcher.informativeTexts.value(0);
    }
};

TEST_F(OpenFailureWindowTest, TheMessageSaysWhyBelowItsText) {
    QTemporaryDir dir;
    const QString file = dir.filePath("notes.txt");
    QFile(file).open(QIODevice::WriteOnly);
    PtyPair line;
    // A child process keeps the pseudo-terminal's slave side open, so opening it reports Busy with
    // that child's name and PID.
    const ChildHolder holder = ChildHolder::Terminal(line.slavePath());

    // Only the start of the sentence is checked, because the rest lists whatever serial devices
    // this machine has.
    EXPECT_TRUE(ReasonShownFor("/dev/m7-no-such-device")
                    .startsWith("/dev/m7-no-such-device does not exist; "));
    EXPECT_EQ(ReasonShownFor(file), file + " is not a serial device.");
    EXPECT_EQ(ReasonShownFor("/dev/null"), "/dev/null is not a serial device.");
    EXPECT_EQ(ReasonShownFor(QString::fromStdString(line.slavePath())),
              QStringLiteral("%1 is held by another program: %2 (PID %3).")
                  .arg(QString::fromStdString(line.slavePath()),
                       QString::fromStdString(ProcessName(holder.pid())))
                  .arg(holder.pid()));
}

TEST(OpeningAsAnotherUser, PermissionDeniedNamesTheDialoutGroup) {
    PtyPair line;
    const QString path = QString::fromStdString(line.slavePath());
    // Mode 0600 leaves access to the owner only, the test's own user, so nobody is refused with
    // AccessDenied.
    ASSERT_EQ(::chmod(line.slavePath().c_str(), 0600), 0);
    EXPECT_EQ(ProbeAsNobody(path),
              (QStringList{QString::number(static_cast<int>(Reason::AccessDenied)),
                           "Permission denied for " + path +
                               ": add the user to the dialout group, then log in again."}));

    // A group of -1 leaves the device's group unchanged and only hands the device itself to
    // nobody.
    ASSERT_EQ(::chown(line.slavePath().c_str(), kNobody, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(ProbeAsNobody(path), QStringList{"open"}) << "the device's own user opens it";
}

TEST(OpeningAsAnotherUser, ALockLeftByAProgramThatNoLongerRunsNeverRefuses) {
    PtyPair line;
    const QString path = QString::fromStdString(line.slavePath());
    ASSERT_EQ(::chown(line.slavePath().c_str(), kNobody, static_cast<gid_t>(-1)), 0);
    // The child exits at once and is reaped, so the PID written into the lock names a process that
    // has exited.
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    const QString lockFile = QtLockFilePath(path);

    // Four rounds: a lock owned by root or by nobody, opened by nobody through the probe or by
    // this process through TComm.
    for (const uid_t owner : {uid_t{0}, kNobody}) {
        for (const bool asNobody : {true, false}) {
            QFile lock(lockFile);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            // The lock holds a PID, a program name and this machine's host name, one per line, so
            // the lock reads as local.
            lock.write(QStringLiteral("%1\nm7-panel\n%2\n")
                           .arg(gone)
                           .arg(QSysInfo::machineHostName())
                           .toUtf8());
            lock.close();
            ASSERT_EQ(::chown(QFile::encodeName(lockFile).constData(), owner, owner), 0);
            if (asNobody) {
                EXPECT_EQ(ProbeAsNobody(path), QStringList{"open"}) << "lock owner " << owner;
            } else {
                TComm comm;
                comm.setCommName(path);
                EXPECT_NO_THROW(comm.OpenPort()) << "lock owner " << owner;
            }
            // Each round removes its lock, so the next round writes a fresh one and none is left
            // behind.
            QFile::remove(lockFile);
        }
    }
}
