#include "device_access.h"

#include "lock_file.h"
#include "port_name.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Reason = ECommsError::Reason;

// The holder the last look through every process found, and its device. A panel waiting
// for a device another program keeps tries to open it once a second; while that program
// holds it, it alone is looked at again.
class KnownHolder {
public:
    std::optional<DeviceHolder> of(dev_t device) {
        const std::lock_guard lock(mutex_);
        if (holder_ && device_ == device && HoldsDevice(static_cast<pid_t>(holder_->pid), device)) {
            return holder_;
        }
        return std::nullopt;
    }
    void remember(dev_t device, std::optional<DeviceHolder> holder) {
        const std::lock_guard lock(mutex_);
        device_ = device;
        holder_ = std::move(holder);
    }

private:
    std::mutex mutex_;
    dev_t device_ = 0;
    std::optional<DeviceHolder> holder_;
};

KnownHolder& Known() {
    static KnownHolder known;
    return known;
}

std::optional<DeviceHolder> FirstOtherHolder(dev_t device) {
    if (auto known = Known().of(device)) {
        return known;
    }
    const std::vector<DeviceHolder> holders = OtherHolders(device);
    std::optional<DeviceHolder> first;
    if (!holders.empty()) {
        first = holders.front();
    }
    Known().remember(device, first);
    return first;
}

ECommsError Held(const QString& path, std::optional<DeviceHolder> holder) {
    return ECommsError(QStringLiteral("%1 is held by another program").arg(path).toStdString(),
                       Reason::Busy, path.toStdString(), std::move(holder));
}

// The class the system files the character device under, from its entry in /sys; empty
// when it has none there.
QString DeviceClass(dev_t device) {
    const QString entry =
        QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(device)).arg(minor(device));
    return QFileInfo(QFileInfo(entry).symLinkTarget()).fileName();
}

// Only what the system positively files as something else is refused here: a device
// without an entry under /sys (a pseudo-terminal's terminal side, or /sys not mounted) is
// left to the opening to judge.
bool NoTerminal(dev_t device) {
    if (IsPseudoTerminal(device)) {
        return false;
    }
    const QString deviceClass = DeviceClass(device);
    return !deviceClass.isEmpty() && deviceClass != QLatin1String("tty");
}

Reason ReasonOfOpenError(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return Reason::NoDevice;
    case EACCES:
    case EPERM:
        return Reason::AccessDenied;
    case EBUSY:
        return Reason::Busy;
    default:
        return Reason::Other;
    }
}

// The device opens for this user, so what refused it was its lock file: that of a running
// program, or one left behind that this user may not remove.
ECommsError LockedOut(const QString& path, const QString& text) {
    if (LockFileStale(path)) {
        return ECommsError(QStringLiteral("the lock file %1 was left by a program that no longer "
                                          "runs, and this user may not remove it")
                               .arg(QtLockFilePath(path))
                               .toStdString(),
                           Reason::Other, path.toStdString());
    }
    return ECommsError(text.toStdString(), Reason::Busy, path.toStdString(), LockFileHolder(path));
}

} // namespace

DeviceTarget FindDevice(const QString& commName) {
    const QString name = ResolvePortName(commName);
    const QString path = QFileInfo(name).canonicalFilePath();
    if (path.isEmpty()) {
        return {name, 0,
                ECommsError(QStringLiteral("no device %1").arg(name).toStdString(),
                            Reason::NoDevice, name.toStdString())};
    }
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return {path, 0,
                ECommsError(QStringLiteral("%1 is not a character device").arg(path).toStdString(),
                            Reason::NotSerialDevice, path.toStdString())};
    }
    if (NoTerminal(info.st_rdev)) {
        return {path, info.st_rdev,
                ECommsError(QStringLiteral("%1 is not a terminal").arg(path).toStdString(),
                            Reason::NotSerialDevice, path.toStdString())};
    }
    return {path, info.st_rdev, std::nullopt};
}

std::optional<ECommsError> StillHeld(const DeviceTarget& device) {
    if (auto holder = Known().of(device.number)) {
        return Held(device.path, std::move(holder));
    }
    return std::nullopt;
}

std::optional<ECommsError> HoldExclusively(int fd, const QString& path) {
    struct stat info {};
    if (::ioctl(fd, TIOCEXCL) != 0 || ::fstat(fd, &info) != 0) {
        return ECommsError(QStringLiteral("cannot make %1 exclusive: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                               .toStdString(),
                           Reason::Other, path.toStdString());
    }
    if (auto holder = FirstOtherHolder(info.st_rdev)) {
        return Held(path, std::move(holder));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return Held(path, std::nullopt);
    }
    return std::nullopt;
}

ECommsError WhyNotOpened(const QString& path, const QString& text) {
    const QString failed = QStringLiteral("cannot open %1: %2").arg(path, text);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        const bool busy = error == EBUSY && ::stat(QFile::encodeName(path).constData(), &info) == 0;
        return ECommsError(failed.toStdString(), ReasonOfOpenError(error), path.toStdString(),
                           busy ? FirstOtherHolder(info.st_rdev) : std::nullopt);
    }
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal) {
        return ECommsError(failed.toStdString(), Reason::NotSerialDevice, path.toStdString());
    }
    return LockedOut(path, failed);
}
