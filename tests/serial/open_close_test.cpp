/*
 * Checks when TComm::OpenPort refuses and what stays intact afterwards: names that are no serial
 * line, non-terminals refused before their lock file appears, devices held by this process under
 * another name or by another process, and opening a port that is already open. It also checks that
 * settings a pty rejects do not fail the opening, that input waiting before the opening is
 * dropped, and that closing twice or destroying the object releases the device. ForeignHolder
 * keeps a forked child holding the device with open and flock until it is destroyed. CreatedIn
 * records the names created in a directory through inotify.
 */
#include "comm_harness.h"

#include "lock_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>

namespace {

// A second process that holds the device the way another program would: open and flock.
class ForeignHolder {
public:
    // The ready pipe carries the child's 'y' or 'n'. The release pipe keeps the child holding
    // until the parent closes its write end.
    explicit ForeignHolder(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) {
            throw std::runtime_error("pipe failed");
        }
        child_ = fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release_[1]);
            holdAndWait(path, ready[1]);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char answer = 0;
        // held_ is true only when the child answered 'y'. A failed open, a failed lock, or a child
        // that died all leave it false.
        held_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    // Closing the write end gives the waiting child end-of-file, so it exits and is reaped here.
    ~ForeignHolder() {
        ::close(release_[1]);
        waitpid(child_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    // In the child: only async-signal-safe calls.
    [[noreturn]] void holdAndWait(const std::string& path, int ready) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // The child holds the device only if the open succeeds and the exclusive, non-blocking
        // flock is granted.
        const char answer = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!::write(ready, &answer, 1);
        char none = 0;
        (void)!::read(release_[0], &none, 1);
        _exit(0);
    }

    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

// The names created in a directory while one lives.
class CreatedIn {
public:
    // watch_ is negative if either inotify call failed; watching() reports this.
    explicit CreatedIn(const QString& directory)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, QFile::encodeName(directory).constData(), IN_CREATE)) {}
    ~CreatedIn() { ::close(fd_); }
    CreatedIn(const CreatedIn&) = delete;
    CreatedIn& operator=(const CreatedIn&) = delete;

    bool watching() const { return watch_ >= 0; }
    // Drains the non-blocking descriptor until read stops returning data. Each record is an
    // inotify_event header followed by len bytes of padded name, and the offset advances by that
    // sum.
    QStringList names() const {
        QStringList created;
        alignas(inotify_event) char events[4096];
        ssize_t n = 0;
        while ((n = ::read(fd_, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0) {
                    created << QFile::decodeName(event->name);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return created;
    }

private:
    int fd_;
    int watch_;
};

void ExpectOpenRefused(TComm& comm, const QString& name) {
    comm.setCommName(name);
    EXPECT_THROW(comm.OpenPort(), ECommsError) << name.toStdString();
    EXPECT_FALSE(comm.isOpen()) << name.toStdString();
}

} // namespace

TEST(TCommOpen, RefusesWhatIsNoSerialLineAndStaysClosed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("file");
    QFile(file).open(QIODevice::WriteOnly);
    const QString dangling = dir.filePath("dangling");
    QFile::link(dir.filePath("gone"), dangling);

    TComm comm;
    for (const QString& name : {QStringLiteral("/dev/m7-no-such-device"), file, dir.path(),
                                dangling, QStringLiteral("/dev/null"), QStringLiteral("")}) {
        ExpectOpenRefused(comm, name);
    }
}

// A device replaced by one that is no terminal, while the panel waits for it to come back,
// is refused each second: before its lock file is made, which would come and go each time.
TEST(TCommOpen, RefusesADeviceThatIsNoTerminalBeforeTakingItsLock) {
    for (const QString& name : {QStringLiteral("/dev/null"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        // The watch starts before OpenPort, so any lock file created and removed during the
        // attempt still shows up in names().
        const QFileInfo lockFile(QtLockFilePath(name));
        const CreatedIn created(lockFile.path());
        ASSERT_TRUE(created.watching());
        TComm comm;
        comm.setCommName(name);
        try {
            comm.OpenPort();
            ADD_FAILURE() << "opened";
        } catch (const ECommsError& error) {
            EXPECT_EQ(error.reason(), ECommsError::Reason::NotSerialDevice) << error.what();
        }
        // The lock file never appeared, so the refusal came before the lock was taken.
        EXPECT_FALSE(created.names().contains(lockFile.fileName()));
    }
}

TEST_F(CommOnPty, RefusesADeviceHeldByThisProcessUnderAnotherName) {
    comm.OpenPort();
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyLink");
    ASSERT_TRUE(QFile::link(NameOf(pty), link));

    TComm second;
    ExpectOpenRefused(second, link);
    ExpectOpenRefused(second, NameOf(pty));

    // The first comm still delivers exactly one frame, so neither refusal disturbed its opening.
    pty.write(Frame(8));
    settle();
    EXPECT_EQ(events.deliveries(), std::vector<Bytes>{Frame(8)});
}

TEST_F(CommOnPty, RefusesADeviceHeldByAnotherProcess) {
    {
        const ForeignHolder holder(pty.slavePath());
        ASSERT_TRUE(holder.held());
        ExpectOpenRefused(comm, NameOf(pty));
    }
    comm.OpenPort();
    EXPECT_TRUE(comm.isOpen());
}

TEST_F(CommOnPty, OpeningAnOpenPortRaisesAndKeepsTheLine) {
    comm.OpenPort();
    PtyPair other;
    comm.setCommName(NameOf(other));
    EXPECT_THROW(comm.OpenPort(), ECommsError);
    EXPECT_TRUE(comm.isOpen());

    // The bytes written to other must not arrive, which shows comm is still reading the first pty
    // after the failed reopen.
    other.write(Frame(4, 0x40));
    pty.write(Frame(8));
    settle();
    EXPECT_EQ(events.deliveries(), std::vector<Bytes>{Frame(8)});
}

TEST_F(CommOnPty, SettingsTheLineRefusesDoNotFailTheOpening) {
    // A pty keeps neither parity nor DTR/RTS; rate 0 is no rate at all.
    comm.setBaudRate(0);
    comm.setParity(TComm::TParity::Even);
    comm.setByteSize(TComm::TByteSize::_7);
    comm.setRtsControl(TComm::TRtsControl::RtsEnable);
    EXPECT_NO_THROW(comm.OpenPort());
    EXPECT_TRUE(comm.isOpen());
    // A rate with no named constant, set while open, must also leave reads working.
    comm.setBaudRate(3840);

    pty.write(Frame(8));
    settle();
    EXPECT_EQ(events.deliveries(), std::vector<Bytes>{Frame(8)});
}

TEST_F(CommOnPty, InputWaitingBeforeTheOpeningIsDiscarded) {
    // Bytes waiting before OpenPort are not delivered; only the frame written afterwards is.
    pty.write(Frame(6, 0x80));
    Pump(50ms);
    comm.OpenPort();
    Pump(300ms);
    pty.write(Frame(8));
    settle();
    EXPECT_EQ(events.deliveries(), std::vector<Bytes>{Frame(8)});
}

TEST_F(CommOnPty, ClosingReleasesTheDeviceAndAllowsReopening) {
    // ClosePort on a port that is already closed, here and again after the second call, is
    // harmless.
    comm.ClosePort();
    comm.OpenPort();
    comm.ClosePort();
    comm.ClosePort();
    EXPECT_FALSE(comm.isOpen());

    TComm other;
    other.setCommName(NameOf(pty));
    EXPECT_NO_THROW(other.OpenPort());
    other.ClosePort();

    comm.OpenPort();
    pty.write(Frame(8));
    settle();
    EXPECT_EQ(events.deliveries(), std::vector<Bytes>{Frame(8)});
}

TEST_F(CommOnPty, DestroyingAnOpenPortReleasesTheDevice) {
    {
        TComm doomed;
        doomed.setCommName(NameOf(pty));
        doomed.OpenPort();
        // Destroying the object with a write still queued must release the device, so the
        // fixture's comm can open it.
        doomed.QueueWrite(Frame(8).data(), 8);
    }
    EXPECT_NO_THROW(comm.OpenPort());
}
