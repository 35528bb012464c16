#include "lock_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::optional<pid_t> LockFilePid(const QString& path) {
    std::ifstream in(QFile::encodeName(QtLockFilePath(path)).toStdString());
    long pid = 0;
    if (!(in >> pid) || pid <= 0) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

bool Running(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The lock files of this process's open ports, for the exit handler.
struct OpenLocks {
    std::mutex mutex;
    std::vector<std::string> files;
};

OpenLocks& Locks() {
    static OpenLocks locks;
    return locks;
}

void RemoveOwnLockFiles() {
    OpenLocks& locks = Locks();
    const std::lock_guard<std::mutex> hold(locks.mutex);
    for (const std::string& file : locks.files) {
        std::ifstream in(file);
        long pid = 0;
        if (in >> pid && pid == ::getpid()) {
            ::unlink(file.c_str());
        }
    }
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
    const bool foreign =
        ::geteuid() != 0 && ::stat(lockFile.constData(), &info) == 0 && info.st_uid != ::geteuid();
    if (!foreign || !LockFileStale(path)) {
        return path;
    }
    const qsizetype second = path.indexOf(QLatin1Char('/'), 1);
    return second < 0 ? path : path.left(second) + QStringLiteral("/.") + path.mid(second);
}

ExitLockRelease::ExitLockRelease(const QString& path)
    : lockFile_(QFile::encodeName(QtLockFilePath(path)).toStdString()) {
    // Made before the handler is registered, so that it outlives the handler's run.
    OpenLocks& locks = Locks();
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RemoveOwnLockFiles); });
    const std::lock_guard<std::mutex> hold(locks.mutex);
    locks.files.push_back(lockFile_);
}

ExitLockRelease::~ExitLockRelease() {
    OpenLocks& locks = Locks();
    const std::lock_guard<std::mutex> hold(locks.mutex);
    const auto at = std::find(locks.files.begin(), locks.files.end(), lockFile_);
    if (at != locks.files.end()) {
        locks.files.erase(at);
    }
}
