/*
 * Checks that a device another process holds is refused with a Busy error naming the holder's pid
 * and process name, that the far end of a pty is not counted as a holder, and that the simulator's
 * and socat's terminals open. It also checks that an open device is put in exclusive mode, so that
 * a child running as uid kNobody gets EBUSY until the port is closed. RefusedHolder reads the
 * holder out of the thrown ECommsError. OpenErrorAsNobody forks and sends the child's errno back
 * through a pipe. Socat spawns socat and reads the two pty paths from its stderr.
 */
#include "child_holder.h"
#include "comm_harness.h"
#include "device_holders.h"
#include "sim_process.h"

#include <QRegularExpression>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Used both as the uid and as the gid the child switches to, and as the owner given to the slave
// device.
constexpr uid_t kNobody = 65534;

// The holder the opening of name was refused for, or a failure when it was not refused.
std::optional<DeviceHolder> RefusedHolder(TComm& comm, const QString& name) {
    comm.setCommName(name);
    // Only ECommsError is caught here, so any other exception leaves the test.
    try {
        comm.OpenPort();
    } catch (const ECommsError& error) {
        // A refusal for any reason other than Busy still returns the holder, but it is recorded as
        // a failure.
        EXPECT_EQ(error.reason(), ECommsError::Reason::Busy) << error.what();
        EXPECT_FALSE(comm.isOpen());
        return error.holder();
    }
    // Reaching this line means OpenPort succeeded, so comm is left open.
    ADD_FAILURE() << name.toStdString() << " opened although another process holds it";
    return std::nullopt;
}

// errno of opening path in a child running as the user nobody; 0 when it opened.
int OpenErrorAsNobody(const std::string& path) {
    int result[2];
    if (pipe(result) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = fork();
    if (child == 0) {
        int error = 0;
        // The gid is dropped first because a process that has already given up its uid can no
        // longer change its gid. A failed switch reports EPERM, which looks the same as an open
        // refused with EPERM.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            error = EPERM;
        } else if (::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) < 0) {
            error = errno;
        }
        (void)!::write(result[1], &error, sizeof error);
        // _exit ends the forked copy without running the destructors and exit handlers it
        // inherited from the test process.
        _exit(0);
    }
    ::close(result[1]);
    // Stays -1 if the child died before writing, so the caller sees neither success nor an errno.
    int error = -1;
    (void)!::read(result[0], &error, sizeof error);
    ::close(result[0]);
    // Reaps the child, which has exited by the time its result was read or it died.
    waitpid(child, nullptr, 0);
    return error;
}

// The two terminals socat links, from its -d -d report. Started with posix_spawn, not
// QProcess, for the thread checker's sake (see sim_process.h).
class Socat {
public:
    // If pipe2 or the spawn fails, the constructor returns with paths left empty, and the test's
    // size check reports that.
    Socat() {
        int err[2] = {-1, -1};
        if (::pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both pipe ends are close-on-exec, so socat keeps only the copy duplicated onto fd 2.
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // With -d -d, socat reports each pty it creates; the two addresses are linked raw with
        // echo off.
        std::vector<std::string> words{"socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"};
        std::vector<char*> argv;
        // argv points into the strings' buffers, so words must outlive the spawn.
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "socat", &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(err[1]);
        stderr_ = err[0];
        readPaths();
    }
    // SIGTERM stops socat and waitpid reaps it before its stderr pipe is closed.
    ~Socat() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(stderr_);
    }
    Socat(const Socat&) = delete;
    Socat& operator=(const Socat&) = delete;

    QStringList paths;

private:
    // Collects stderr chunk by chunk and rescans the whole buffer each time, so a report split
    // across two reads is matched once it is complete.
    void readPaths() {
        static const QRegularExpression pty(QStringLiteral("PTY is (\\S+)"));
        QString buffered;
        pollfd readable{stderr_, POLLIN, 0};
        char chunk[512];
        // Stops at two paths, on end-of-file or a read error, or when nothing arrives for 5 s. The
        // 5 s limit is per wait, not overall.
        while (pid_ > 0 && paths.size() < 2 && ::poll(&readable, 1, 5000) == 1) {
            const ssize_t n = ::read(stderr_, chunk, sizeof chunk);
            if (n <= 0) {
                return;
            }
            buffered += QString::fromUtf8(chunk, static_cast<qsizetype>(n));
            // Each pass matches again from the start of the buffer, so the old matches are cleared
            // to avoid counting them twice.
            paths.clear();
            for (const auto& match : pty.globalMatch(buffered)) {
                paths << match.captured(1);
            }
        }
    }

    pid_t pid_ = -1;
    int stderr_ = -1;
};

} // namespace

TEST_F(CommOnPty, ADeviceAnotherProcessHasOpenIsRefusedNamingThatProcess) {
    ChildHolder holder = ChildHolder::Terminal(pty.slavePath());
    const std::optional<DeviceHolder> found = RefusedHolder(comm, NameOf(pty));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, holder.pid());
    EXPECT_EQ(found->name, ProcessName(holder.pid()));
    EXPECT_FALSE(found->name.empty());

    // Once the child lets go, the same comm must open the device.
    holder.release();
    EXPECT_NO_THROW(comm.OpenPort());
    EXPECT_TRUE(comm.isOpen());
}

TEST(DeviceExclusive, TheFarEndOfAPtyDoesNotCountButAnyOtherHolderDoes) {
    const ChildHolder farEnd = ChildHolder::FarEnd();
    TComm comm;
    comm.setCommName(QString::fromStdString(farEnd.path()));
    EXPECT_NO_THROW(comm.OpenPort());
    EXPECT_TRUE(comm.isOpen());
    comm.ClosePort();

    // Opened while farEnd still holds the device, so the refusal has to come from this terminal
    // holder.
    const ChildHolder other = ChildHolder::Terminal(farEnd.path());
    const std::optional<DeviceHolder> found =
        RefusedHolder(comm, QString::fromStdString(farEnd.path()));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, other.pid()) << "the far end is never the one named";
}

TEST(DeviceExclusive, TheSimulatorsAndSocatsTerminalsOpen) {
    SimProcess sim;
    ASSERT_FALSE(sim.devicePath().isEmpty());
    Socat socat;
    ASSERT_EQ(socat.paths.size(), 2) << "socat reported no terminals";

    for (const QString& path : {sim.devicePath(), socat.paths[0], socat.paths[1]}) {
        TComm comm;
        comm.setCommName(path);
        EXPECT_NO_THROW(comm.OpenPort()) << path.toStdString();
        EXPECT_TRUE(comm.isOpen()) << path.toStdString();
    }
}

TEST_F(CommOnPty, AnOpenDeviceIsInExclusiveModeAndRefusesOtherUsers) {
    // Handing the slave to kNobody gives the child permission to open it, so any later refusal
    // comes from exclusivity alone.
    ASSERT_EQ(::chown(pty.slavePath().c_str(), kNobody, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(OpenErrorAsNobody(pty.slavePath()), 0) << "the free device opens for nobody";

    comm.OpenPort();
    const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    int exclusive = 0;
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    EXPECT_EQ(exclusive, 1);
    // The same child that opened the free device is now refused with EBUSY.
    EXPECT_EQ(OpenErrorAsNobody(pty.slavePath()), EBUSY);

    comm.ClosePort();
    EXPECT_EQ(OpenErrorAsNobody(pty.slavePath()), 0) << "closing gives the device back";
}
