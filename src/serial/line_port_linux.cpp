// The port on Linux: a terminal device whose VMIN and VTIME time the read interval in the
// kernel. Closing wakes a thread blocked in read(), write() or tcdrain() with a signal that
// each I/O thread lets through for itself, and one waiting in poll() (intervals the kernel
// cannot time) through an eventfd; a call about to block finds the descriptor non-blocking.
#include "line_port.h"

#include "custom_speed.h"
#include "device_access.h"
#include "exit_release.h"
#include "line_health.h"
#include "line_termios.h"
#include "lock_file.h"

#include <QFile>
#include <QLockFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Go uses it for the same purpose: nothing else in a desktop program sends it, and its
// default action is to be ignored.
constexpr int kWakeSignal = SIGURG;

void Nothing(int) {}

QString SystemReason(int error = errno) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The opening fails: what could not be done to the device, and the system's reason.
[[noreturn]] void Refuse(const QString& what, const QString& name) {
    throw ECommsError(
        QStringLiteral("cannot %1 %2: %3").arg(what, name, SystemReason()).toStdString(),
        ECommsError::Reason::Other, name.toStdString());
}

// Without SA_RESTART the interrupted call returns EINTR instead of going on waiting. Left
// at its default the signal would be discarded and wake nothing, so an opening without it
// is refused; an opening after a refused one tries again.
void InstallWakeSignal(const QString& name) {
    struct sigaction action {};
    action.sa_handler = Nothing;
    sigemptyset(&action.sa_mask);
    if (::sigaction(kWakeSignal, &action, nullptr) != 0) {
        Refuse(QStringLiteral("set up the wake signal for"), name);
    }
}

// An open descriptor; for the device, one that takes it out of exclusive mode on closing,
// as other programs expect of a port that is let go.
class Descriptor {
public:
    explicit Descriptor(int fd, bool device = false) : fd_(fd), device_(device) {}
    Descriptor(Descriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), device_(other.device_) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            // Nothing is left to do if either fails: the device is let go all the same.
            if (device_) {
                ::ioctl(fd_, TIOCNXCL);
            }
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
    bool device_;
};

enum class Wait { Readable, Quiet, Interrupted, Gone, Ending };

using std::chrono::milliseconds;

// The lock file first, as every program keeping the convention does, then the device.
Descriptor LockAndOpen(QLockFile& lockFile, const QString& name) {
    if (QtLockFilePath(name).isEmpty() || !lockFile.tryLock(0)) {
        throw WhyNotOpened(name, QStringLiteral("cannot lock the device"));
    }
    Descriptor fd(
        ::open(QFile::encodeName(name).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC),
        true);
    if (fd.get() < 0) {
        throw WhyNotOpened(name, SystemReason());
    }
    return fd;
}

// Opened without waiting for the carrier; reads block from then on, for the kernel to
// time them. Left non-blocking, a kernel-timed read would return at once, again and again.
void BlockOnReads(int fd, const QString& name) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Refuse(QStringLiteral("make reads wait on"), name);
    }
}

dev_t DeviceNumber(int fd, const QString& name) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        Refuse(QStringLiteral("look at"), name);
    }
    return info.st_rdev;
}

// The terminal device of one opening.
class TermiosPort final : public LinePort {
public:
    TermiosPort(const QString& name, const LineSettings& line, std::uint32_t readIntervalMs);
    ~TermiosPort() override;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    void EnterThread(LineThread thread) override;
    LineRead Read(std::span<std::uint8_t> into, bool continuing) override;
    int TakeLineErrors() override;
    bool Write(std::span<const std::uint8_t> bytes) override;
    std::size_t OutputQueued() override;
    void Drain() override;
    std::uint32_t OutputRate() const override { return rate_; }
    void ApplySettings(const LineSettings& line) override;
    void SetReadInterval(std::uint32_t ms) override;
    bool Interrupt() override;

private:
    Wait waitForInput(std::optional<milliseconds> limit) const;
    // changes: the count of interval changes taken before the read's timing was.
    LineRead readSome(std::span<std::uint8_t> into, std::uint64_t changes);
    void takeRate(std::uint32_t asked);
    void wake(LineThread thread);

    QLockFile lockFile_;
    Descriptor fd_;
    Descriptor wake_{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    termios restore_{};
    std::atomic<std::uint32_t> intervalMs_;
    std::atomic<std::uint64_t> timingChanges_{0};
    std::atomic<std::uint32_t> rate_{0};
    std::atomic<bool> ending_{false};
    // The threads that entered, for the wake signal; each set once, before it blocks.
    std::array<std::atomic<pthread_t>, 2> threads_{};
    std::array<std::atomic<bool>, 2> entered_{};
    std::optional<LineCounters> counters_;
    std::optional<ExitRelease> exitRelease_;
};

TermiosPort::TermiosPort(const QString& name, const LineSettings& line,
                         std::uint32_t readIntervalMs)
    : lockFile_(QtLockFilePath(name)), fd_(LockAndOpen(lockFile_, name)),
      intervalMs_(readIntervalMs) {
    // Only a terminal has line settings; anything else is refused before it is touched.
    if (::tcgetattr(fd_.get(), &restore_) != 0) {
        throw WhyNotOpened(name, SystemReason());
    }
    if (auto held = HoldExclusively(fd_.get(), name)) {
        throw *held;
    }
    if (wake_.get() < 0) {
        Refuse(QStringLiteral("wait on"), name);
    }
    if (::tcflush(fd_.get(), TCIOFLUSH) != 0) {
        Refuse(QStringLiteral("discard the queues of"), name);
    }
    if (!ApplyLineSettings(fd_.get(), line, ReadTimingFor(readIntervalMs))) {
        Refuse(QStringLiteral("set up the line of"), name);
    }
    takeRate(line.baudRate);
    counters_ = ReadLineCounters(fd_.get());
    BlockOnReads(fd_.get(), name);
    exitRelease_.emplace(name, DeviceNumber(fd_.get(), name));
}

// The line goes back as it was found, the way Qt's serial port leaves it too. Should
// either call fail, the device is let go all the same.
TermiosPort::~TermiosPort() {
    ::tcflush(fd_.get(), TCIOFLUSH);
    ::tcsetattr(fd_.get(), TCSANOW, &restore_);
}

// The writer times the line by the rate the device runs at: a rate the driver refused
// leaves the one before.
void TermiosPort::takeRate(std::uint32_t asked) {
    const auto speeds = ReadLineSpeeds(fd_.get());
    rate_ = speeds ? speeds->output : asked;
}

// The thread may have inherited a mask that blocks the wake signal (the opener's); it lets
// it through for itself.
void TermiosPort::EnterThread(LineThread thread) {
    // A name refused leaves the thread unnamed, and nothing else.
    ::pthread_setname_np(::pthread_self(), LineThreadName(thread));
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, kWakeSignal);
    if (const int error = ::pthread_sigmask(SIG_UNBLOCK, &wake, nullptr); error != 0) {
        throw ECommsError(std::string("cannot take the wake signal: ") + std::strerror(error));
    }
    const auto index = static_cast<std::size_t>(thread);
    threads_[index] = ::pthread_self();
    entered_[index] = true;
}

// A thread that has ended meanwhile needs no wake-up, and pthread_kill says so harmlessly.
void TermiosPort::wake(LineThread thread) {
    const auto index = static_cast<std::size_t>(thread);
    if (entered_[index]) {
        ::pthread_kill(threads_[index], kWakeSignal);
    }
}

// Waits for a byte beside the wake descriptor, for ever or up to limit. A signal ends the
// wait with nothing, and the reader starts a new one: after a change of interval, under
// the new interval.
Wait TermiosPort::waitForInput(std::optional<milliseconds> limit) const {
    const int timeoutMs =
        limit ? static_cast<int>(std::min<long long>(limit->count(), INT_MAX)) : -1;
    pollfd fds[2] = {{fd_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ending_) {
        return Wait::Ending;
    }
    if (ready == 0) {
        return Wait::Quiet;
    }
    if (ready < 0) {
        return errno == EINTR ? Wait::Interrupted : Wait::Gone;
    }
    const bool readable = (fds[0].revents & POLLIN) != 0 || !LineLost(fd_.get());
    return readable ? Wait::Readable : Wait::Gone;
}

// A read interrupted before its first byte returns EINTR; one with bytes returns them, and
// if the interval changed meanwhile, its end says nothing about the silence.
LineRead TermiosPort::readSome(std::span<std::uint8_t> into, std::uint64_t changes) {
    const ReadTiming timing = ReadTimingFor(intervalMs_);
    const ssize_t n = ::read(fd_.get(), into.data(), into.size());
    if (n > 0) {
        const auto count = static_cast<std::size_t>(n);
        const bool silent = timing.endedOnSilence(count, into.size()) && changes == timingChanges_;
        return {count, silent, false, false};
    }
    if (ending_) {
        return {0, false, false, true};
    }
    if ((n < 0 && (errno == EINTR || errno == EAGAIN)) || !LineLost(fd_.get())) {
        return {};
    }
    return {0, false, true, false};
}

// Kernel-timed, one read() waits for the first byte and then for the silence: the reader
// sleeps on the terminal's input alone (a poll() would also wake whenever the far end
// makes room for output). Timed here, and after a read the kernel ended before the
// silence, the wait for more bytes is a poll() bounded by the interval, beside the wake
// descriptor.
LineRead TermiosPort::Read(std::span<std::uint8_t> into, bool continuing) {
    const std::uint64_t changes = timingChanges_;
    const std::uint32_t ms = intervalMs_;
    if (ending_) {
        return {0, false, false, true};
    }
    if (!continuing && ReadTimingFor(ms).kernelTimed) {
        return readSome(into, changes);
    }
    const auto limit = continuing ? std::optional(milliseconds(ms)) : std::nullopt;
    switch (waitForInput(limit)) {
    case Wait::Ending:
        return {0, false, false, true};
    case Wait::Quiet:
        return {0, true, false, false};
    case Wait::Interrupted:
        return {};
    case Wait::Gone:
        return {0, false, true, false};
    case Wait::Readable:
        break;
    }
    return readSome(into, changes);
}

int TermiosPort::TakeLineErrors() {
    if (!counters_) {
        return 0;
    }
    const auto now = ReadLineCounters(fd_.get());
    if (!now) {
        return 0;
    }
    const int errors = LineErrorsBetween(*counters_, *now);
    counters_ = now;
    return errors;
}

bool TermiosPort::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !ending_) {
        const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) {
            return false;
        }
        done += static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    }
    return done == bytes.size();
}

// A count the driver cannot give is taken for none: the drain that follows waits out what
// is left.
std::size_t TermiosPort::OutputQueued() {
    int queued = 0;
    return ::ioctl(fd_.get(), TIOCOUTQ, &queued) == 0 && queued > 0
               ? static_cast<std::size_t>(queued)
               : 0;
}

// A failed drain says nothing the next call will not: interrupted, the opening is ending;
// with the device gone, the next write fails and the reader reports the loss.
void TermiosPort::Drain() {
    if (!ending_) {
        ::tcdrain(fd_.get());
    }
}

// Refused, the line runs on as it was, and the writer times it by the rate read back.
void TermiosPort::ApplySettings(const LineSettings& line) {
    ApplyLineSettings(fd_.get(), line, ReadTimingFor(intervalMs_));
    takeRate(line.baudRate);
}

// The line first: a reader that sees the new interval finds the line timing by it. A
// read() takes VMIN and VTIME as it starts, so one under way is woken to start again. A
// timing the line refused leaves the reader judging reads by the interval the line has.
void TermiosPort::SetReadInterval(std::uint32_t ms) {
    if (!ApplyReadTiming(fd_.get(), ReadTimingFor(ms))) {
        return;
    }
    intervalMs_ = ms;
    ++timingChanges_;
    wake(LineThread::Reader);
}

// Every call checks ending_ before it blocks, and a wake-up can land between the check and
// the call: made non-blocking first, the descriptor lets no read() or write() begin to wait
// after that, and the eventfd stays readable for a poll(). What the driver still holds is
// discarded, which ends a drain the line holds (flow control keeping CTS low); the signal
// wakes whatever is blocked in the kernel already.
bool TermiosPort::Interrupt() {
    ending_ = true;
    const std::uint64_t one = 1;
    const bool told = ::write(wake_.get(), &one, sizeof one) == sizeof one;
    const int flags = ::fcntl(fd_.get(), F_GETFL);
    const bool nonBlocking = flags >= 0 && ::fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK) == 0;
    const bool discarded = ::tcflush(fd_.get(), TCOFLUSH) == 0;
    wake(LineThread::Reader);
    wake(LineThread::Writer);
    return told && nonBlocking && discarded;
}

} // namespace

std::unique_ptr<LinePort> OpenLinePort(const QString& commName, const LineSettings& line,
                                       std::uint32_t readIntervalMs) {
    const DeviceTarget device = FindDevice(commName);
    if (device.error) {
        throw *device.error;
    }
    if (auto held = StillHeld(device)) {
        throw *held;
    }
    InstallWakeSignal(device.path);
    return std::make_unique<TermiosPort>(OpeningName(device.path), line, readIntervalMs);
}
