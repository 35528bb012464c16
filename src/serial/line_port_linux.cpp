// The port on Linux: a terminal device whose VMIN and VTIME time the read interval in the
// kernel. Closing wakes a thread blocked in read(), write() or tcdrain() with a signal,
// and one waiting in poll() (intervals the kernel cannot time) through an eventfd.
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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace {

// Go uses it for the same purpose: nothing else in a desktop program sends it, and its
// default action is to be ignored.
constexpr int kWakeSignal = SIGURG;

void Nothing(int) {}

// Without SA_RESTART the interrupted call returns EINTR instead of going on waiting.
void InstallWakeSignal() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = Nothing;
        sigemptyset(&action.sa_mask);
        ::sigaction(kWakeSignal, &action, nullptr);
    });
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
        throw WhyNotOpened(name, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return fd;
}

// Opened without waiting for the carrier; reads block from then on, for the kernel to
// time them.
void BlockOnReads(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

std::string Text(const QString& text) {
    return text.toStdString();
}

} // namespace

struct LinePort::Impl {
    Impl(const QString& opening, const TComm::LineSettings& line, std::uint32_t readIntervalMs);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Wait waitForInput(std::optional<milliseconds> limit) const;
    // changes: the count of interval changes taken before the read's timing was.
    LineRead readSome(std::span<std::uint8_t> into, std::uint64_t changes);
    void takeRate(std::uint32_t asked);

    QLockFile lockFile;
    Descriptor fd;
    Descriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    termios restore{};
    std::atomic<std::uint32_t> intervalMs;
    std::atomic<std::uint64_t> timingChanges{0};
    std::atomic<std::uint32_t> rate{0};
    std::atomic<bool> ending{false};
    std::optional<LineCounters> counters;
    std::optional<ExitRelease> exitRelease;
};

LinePort::Impl::Impl(const QString& name, const TComm::LineSettings& line,
                     std::uint32_t readIntervalMs)
    : lockFile(QtLockFilePath(name)), fd(LockAndOpen(lockFile, name)), intervalMs(readIntervalMs) {
    // Only a terminal has line settings; anything else is refused before it is touched.
    if (::tcgetattr(fd.get(), &restore) != 0) {
        throw WhyNotOpened(name, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (auto held = HoldExclusively(fd.get(), name)) {
        throw *held;
    }
    if (wake.get() < 0) {
        throw ECommsError(Text(QStringLiteral("cannot wait on %1: %2")
                                   .arg(name, QString::fromLocal8Bit(std::strerror(errno)))));
    }
    if (::tcflush(fd.get(), TCIOFLUSH) != 0) {
        throw ECommsError(Text(QStringLiteral("cannot discard the queues of %1").arg(name)));
    }
    ApplyLineSettings(fd.get(), line, ReadTimingFor(readIntervalMs));
    takeRate(line.baudRate);
    counters = ReadLineCounters(fd.get());
    BlockOnReads(fd.get());
    exitRelease.emplace(name);
}

// The line goes back as it was found, the way Qt's serial port leaves it too.
LinePort::Impl::~Impl() {
    ::tcflush(fd.get(), TCIOFLUSH);
    ::tcsetattr(fd.get(), TCSANOW, &restore);
}

// The writer times the line by the rate the device runs at: a rate the driver refused
// leaves the one before.
void LinePort::Impl::takeRate(std::uint32_t asked) {
    const auto speeds = ReadLineSpeeds(fd.get());
    rate = speeds ? speeds->output : asked;
}

// Waits for a byte beside the wake descriptor, for ever or up to limit. A signal ends the
// wait with nothing, and the reader starts a new one: after a change of interval, under
// the new interval.
Wait LinePort::Impl::waitForInput(std::optional<milliseconds> limit) const {
    const int timeoutMs =
        limit ? static_cast<int>(std::min<long long>(limit->count(), INT_MAX)) : -1;
    pollfd fds[2] = {{fd.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ending) {
        return Wait::Ending;
    }
    if (ready == 0) {
        return Wait::Quiet;
    }
    if (ready < 0) {
        return errno == EINTR ? Wait::Interrupted : Wait::Gone;
    }
    const bool readable = (fds[0].revents & POLLIN) != 0 || !LineLost(fd.get());
    return readable ? Wait::Readable : Wait::Gone;
}

// A read interrupted before its first byte returns EINTR; one with bytes returns them, and
// if the interval changed meanwhile, its end says nothing about the silence.
LineRead LinePort::Impl::readSome(std::span<std::uint8_t> into, std::uint64_t changes) {
    const ReadTiming timing = ReadTimingFor(intervalMs);
    const ssize_t n = ::read(fd.get(), into.data(), into.size());
    if (n > 0) {
        const auto count = static_cast<std::size_t>(n);
        const bool silent = timing.endedOnSilence(count, into.size()) && changes == timingChanges;
        return {count, silent, false, false};
    }
    if (ending) {
        return {0, false, false, true};
    }
    if ((n < 0 && (errno == EINTR || errno == EAGAIN)) || !LineLost(fd.get())) {
        return {};
    }
    return {0, false, true, false};
}

LinePort::LinePort(const QString& commName, const TComm::LineSettings& line,
                   std::uint32_t readIntervalMs) {
    const DeviceTarget device = FindDevice(commName);
    if (device.error) {
        throw *device.error;
    }
    InstallWakeSignal();
    impl_ = std::make_unique<Impl>(OpeningName(device.path), line, readIntervalMs);
}

LinePort::~LinePort() = default;

// Kernel-timed, one read() waits for the first byte and then for the silence: the reader
// sleeps on the terminal's input alone (a poll() would also wake whenever the far end
// makes room for output). Timed here, and after a read the kernel ended before the
// silence, the wait for more bytes is a poll() bounded by the interval, beside the wake
// descriptor.
LineRead LinePort::read(std::span<std::uint8_t> into, bool continuing) {
    const std::uint64_t changes = impl_->timingChanges;
    const std::uint32_t ms = impl_->intervalMs;
    if (impl_->ending) {
        return {0, false, false, true};
    }
    if (!continuing && ReadTimingFor(ms).kernelTimed) {
        return impl_->readSome(into, changes);
    }
    const auto limit = continuing ? std::optional(milliseconds(ms)) : std::nullopt;
    switch (impl_->waitForInput(limit)) {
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
    return impl_->readSome(into, changes);
}

int LinePort::takeLineErrors() {
    if (!impl_->counters) {
        return 0;
    }
    const auto now = ReadLineCounters(impl_->fd.get());
    if (!now) {
        return 0;
    }
    const int errors = LineErrorsBetween(*impl_->counters, *now);
    impl_->counters = now;
    return errors;
}

bool LinePort::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !impl_->ending) {
        const ssize_t n = ::write(impl_->fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) {
            return false;
        }
        done += static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    }
    return done == bytes.size();
}

std::size_t LinePort::outputQueued() {
    int queued = 0;
    return ::ioctl(impl_->fd.get(), TIOCOUTQ, &queued) == 0 && queued > 0
               ? static_cast<std::size_t>(queued)
               : 0;
}

void LinePort::drain() {
    ::tcdrain(impl_->fd.get());
}

std::uint32_t LinePort::outputRate() const {
    return impl_->rate;
}

void LinePort::applySettings(const TComm::LineSettings& line) {
    ApplyLineSettings(impl_->fd.get(), line, ReadTimingFor(impl_->intervalMs));
    impl_->takeRate(line.baudRate);
}

// The line first: a reader that sees the new interval finds the line timing by it. A
// read() takes VMIN and VTIME as it starts, so one under way is woken to start again.
void LinePort::setReadInterval(std::uint32_t ms, std::thread& reader) {
    ApplyReadTiming(impl_->fd.get(), ReadTimingFor(ms));
    impl_->intervalMs = ms;
    ++impl_->timingChanges;
    if (reader.joinable()) {
        ::pthread_kill(reader.native_handle(), kWakeSignal);
    }
}

void LinePort::interrupt(std::thread& thread) {
    impl_->ending = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(impl_->wake.get(), &one, sizeof one);
    if (thread.joinable()) {
        ::pthread_kill(thread.native_handle(), kWakeSignal);
    }
}

void LinePort::NameThisThread(const char* name) {
    ::pthread_setname_np(::pthread_self(), name);
}
