/*
 * Finds the lock file Qt keeps for a device, reads the process id written in it, and checks
 * whether that process still runs. OpeningName uses this to choose a second name for the device
 * when the lock file belongs to another user and its process is gone.
 */
#include "lock_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<pid_t> LockFilePid(const QString& path) {
    std::ifstream in(QFile::encodeName(QtLockFilePath(path)).toStdString());
    long pid = 0;
    // A missing or unreadable file, text that is not a number, or a number that is not positive
    // gives no pid.
    if (!(in >> pid) || pid <= 0) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

bool Running(pid_t pid) {
    // Signal 0 sends nothing and only checks the pid. EPERM means the process exists but belongs
    // to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

QString QtLockFilePath(const QString& path) {
    static const QStringList directories{QStringLiteral("/var/lock"),
                                         QStringLiteral("/etc/locks"),
                                         QStringLiteral("/var/spool/locks"),
                                         QStringLiteral("/var/spool/uucp"),
                                         QStringLiteral("/tmp"),
                                         QStringLiteral("/var/tmp"),
                                         QStringLiteral("/var/lock/lockdev"),
                                         QStringLiteral("/run/lock")};
    const QString dev = QStringLiteral("/dev/");
    // For example, "/dev/serial/by-id/x" becomes "/LCK..serial_by-id_x".
    QString name = path.startsWith(dev) ? path.mid(dev.size()) : path;
    name = QStringLiteral("/LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString& directory : directories) {
        const QFileInfo info(directory);
        if (info.isReadable() && (QFile::exists(directory + name) || info.isWritable())) {
            return directory + name;
        }
    }
    return {};
}

std::optional<DeviceHolder> LockFileHolder(const QString& path) {
    const std::optional<pid_t> pid = LockFilePid(path);
    if (!pid || !Running(*pid)) {
        return std::nullopt;
    }
    return DeviceHolder{*pid, ProcessName(*pid)};
}

bool LockFileStale(const QString& path) {
    const std::optional<pid_t> pid = LockFilePid(path);
    return pid && !Running(*pid);
}

QString OpeningName(const QString& path) {
    const QByteArray lockFile = QFile::encodeName(QtLockFilePath(path));
    struct stat info {};
    // Root may remove any lock file, so only a non-root user facing another owner's file counts.
    const bool foreign =
        ::geteuid() != 0 && ::stat(lockFile.constData(), &info) == 0 && info.st_uid != ::geteuid();
    if (!foreign || !LockFileStale(path)) {
        return path;
    }
    // For example, "/dev/ttyUSB0" becomes "/dev/./ttyUSB0". A path with no second slash is
    // returned unchanged.
    const qsizetype second = path.indexOf(QLatin1Char('/'), 1);
    return second < 0 ? path : path.left(second) + QStringLiteral("/.") + path.mid(second);
}
