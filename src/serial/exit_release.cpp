/*
 * Keeps a process-wide registry of the devices that live ExitRelease objects name, each entry
 * holding a lock-file path and a device number. The constructor registers the exit handler once
 * and adds an entry, and the destructor removes a matching entry. At exit, ReleaseAtExit walks the
 * registry under its mutex. For each entry it deletes the lock file if the file still holds this
 * pid, and it clears exclusive mode on this process's descriptors of that device.
 */
#include "exit_release.h"

#include "lock_file.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct OpenDevice {
    std::string lockFile;
    dev_t device;
    bool operator==(const OpenDevice&) const = default;
};

struct OpenDevices {
    std::mutex mutex;
    std::vector<OpenDevice> devices;
};

OpenDevices& Registry() {
    static OpenDevices registry;
    return registry;
}

void RemoveOwnLockFile(const std::string& file) {
    std::ifstream in(file);
    long pid = 0;
    // The file's first number must be this process's pid. A file that is unreadable or that names
    // another process is left in place.
    if (in >> pid && pid == ::getpid()) {
        ::unlink(file.c_str());
    }
}

void LeaveExclusiveMode(dev_t device) {
    DIR* const fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(fds)) {
        // atoi turns "." and ".." into 0, which the fd > 0 test skips. The test also skips the
        // directory's own descriptor.
        const int fd = std::atoi(entry->d_name);
        struct stat info {};
        if (fd > 0 && fd != ::dirfd(fds) && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) &&
            info.st_rdev == device) {
            ::ioctl(fd, TIOCNXCL);
        }
    }
    ::closedir(fds);
}

void ReleaseAtExit() {
    OpenDevices& registry = Registry();
    const std::lock_guard<std::mutex> hold(registry.mutex);
    for (const OpenDevice& open : registry.devices) {
        RemoveOwnLockFile(open.lockFile);
        LeaveExclusiveMode(open.device);
    }
}

} // namespace

ExitRelease::ExitRelease(const QString& path, dev_t device)
    : lockFile_(QFile::encodeName(QtLockFilePath(path)).toStdString()), device_(device) {
    // Made before the handler is registered, so that it outlives the handler's run.
    OpenDevices& registry = Registry();
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(ReleaseAtExit); });
    const std::lock_guard<std::mutex> hold(registry.mutex);
    registry.devices.push_back({lockFile_, device_});
}

ExitRelease::~ExitRelease() {
    OpenDevices& registry = Registry();
    const std::lock_guard<std::mutex> hold(registry.mutex);
    const auto at =
        std::find(registry.devices.begin(), registry.devices.end(), OpenDevice{lockFile_, device_});
    // Only the first equal entry is erased, so two objects naming the same file and device each
    // remove one entry of their own.
    if (at != registry.devices.end()) {
        registry.devices.erase(at);
    }
}
