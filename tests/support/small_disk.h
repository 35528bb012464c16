// A small filesystem of the test's own (tmpfs), to fill up on purpose: what a USB stick
// that runs out of room does to a save. Mounting needs root; where it is not permitted,
// mounted() is false and why() says so, and the test skips.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

class SmallDisk {
public:
    // options: mount options beside the size, e.g. "ro".
    explicit SmallDisk(const char* options = "") {
        const std::string data = std::string("size=64k") + (*options != '\0' ? "," : "") + options;
        if (!dir_.isValid()) {
            why_ = "no temporary folder to mount on";
        } else if (::mount("tmpfs", Native().c_str(), "tmpfs", 0, data.c_str()) != 0) {
            why_ = "cannot mount a tmpfs here (needs root): " + std::string(strerror(errno));
        } else {
            mounted_ = true;
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(Native().c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Fills the disk with a file named "filler" until only `bytes` are left.
    bool LeaveFree(long bytes) const {
        struct statvfs disk {};
        if (::statvfs(Native().c_str(), &disk) != 0) {
            return false;
        }
        long rest = static_cast<long>(disk.f_bavail * disk.f_bsize) - bytes;
        const int fd = ::open((Native() + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::vector<char> block(4096, 'f');
        while (fd >= 0 && rest > 0) {
            const ssize_t written = ::write(fd, block.data(), std::min<long>(rest, 4096));
            if (written <= 0) {
                break;
            }
            rest -= written;
        }
        return fd >= 0 && ::close(fd) == 0 && rest == 0;
    }

    // What the disk holds, by name.
    QStringList Entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    std::string Native() const { return QFile::encodeName(dir_.path()).toStdString(); }

    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string why_;
};
