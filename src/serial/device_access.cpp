#include "device_access.h"

#include "lock_file.h"
#include "port_name.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Reason = ECommsError::Reason;

std::optional<DeviceHolder> FirstOtherHolder(dev_t device) {
    const std::vector<DeviceHolder> holders = OtherHolders(device);
    if (holders.empty()) {
        return std::nullopt;
    }
    return holders.front();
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
        return {name, ECommsError(QStringLiteral("no device %1").arg(name).toStdString(),
                                  Reason::NoDevice, name.toStdString())};
    }
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return {path,
                ECommsError(QStringLiteral("%1 is not a character device").arg(path).toStdString(),
                            Reason::NotSerialDevice, path.toStdString())};
    }
    return {path, std::nullopt};
}

std::optional<ECommsError> HoldExclusively(int fd, const QString& path) {
    const std::string held =
        QStringLiteral("%1 is held by another program").arg(path).toStdString();
    struct stat info {};
    if (::ioctl(fd, TIOCEXCL) != 0 || ::fstat(fd, &info) != 0) {
        return ECommsError(QStringLiteral("cannot make %1 exclusive: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                               .toStdString(),
                           Reason::Other, path.toStdString());
    }
    if (auto holder = FirstOtherHolder(info.st_rdev)) {
        return ECommsError(held, Reason::Busy, path.toStdString(), std::move(holder));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return ECommsError(held, Reason::Busy, path.toStdString());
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
