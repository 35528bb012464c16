#include "child_holder.h"
#include "comm_harness.h"
#include "device_holders.h"
#include "sim_process.h"

#include <QProcess>
#include <QRegularExpression>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

constexpr uid_t kNobody = 65534;

// The holder the opening of name was refused for, or a failure when it was not refused.
std::optional<DeviceHolder> RefusedHolder(TComm& comm, const QString& name) {
    comm.setCommName(name);
    try {
        comm.OpenPort();
    } catch (const ECommsError& error) {
        EXPECT_EQ(error.reason(), ECommsError::Reason::Busy) << error.what();
        EXPECT_FALSE(comm.isOpen());
        return error.holder();
    }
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
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            error = EPERM;
        } else if (::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) < 0) {
            error = errno;
        }
        (void)!::write(result[1], &error, sizeof error);
        _exit(0);
    }
    ::close(result[1]);
    int error = -1;
    (void)!::read(result[0], &error, sizeof error);
    ::close(result[0]);
    waitpid(child, nullptr, 0);
    return error;
}

// The two terminals socat links, from its -d -d report.
class Socat {
public:
    Socat() {
        process_.setReadChannel(QProcess::StandardError);
        process_.start("socat", {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
        static const QRegularExpression pty(QStringLiteral("PTY is (\\S+)"));
        while (paths.size() < 2 && process_.waitForReadyRead(5000)) {
            buffered_ += QString::fromUtf8(process_.readAllStandardError());
            paths.clear();
            for (const auto& match : pty.globalMatch(buffered_)) {
                paths << match.captured(1);
            }
        }
    }
    ~Socat() {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    QStringList paths;

private:
    QProcess process_;
    QString buffered_;
};

} // namespace

TEST_F(CommOnPty, ADeviceAnotherProcessHasOpenIsRefusedNamingThatProcess) {
    ChildHolder holder = ChildHolder::Terminal(pty.slavePath());
    const std::optional<DeviceHolder> found = RefusedHolder(comm, NameOf(pty));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, holder.pid());
    EXPECT_EQ(found->name, ProcessName(holder.pid()));
    EXPECT_FALSE(found->name.empty());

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
    ASSERT_EQ(::chown(pty.slavePath().c_str(), kNobody, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(OpenErrorAsNobody(pty.slavePath()), 0) << "the free device opens for nobody";

    comm.OpenPort();
    const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    int exclusive = 0;
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    EXPECT_EQ(exclusive, 1);
    EXPECT_EQ(OpenErrorAsNobody(pty.slavePath()), EBUSY);

    comm.ClosePort();
    EXPECT_EQ(OpenErrorAsNobody(pty.slavePath()), 0) << "closing gives the device back";
}
