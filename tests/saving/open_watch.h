// Which files this process opens, told by the kernel (fanotify, root only). Works on /proc,
// where a listing dialog once read /proc/kmsg and never came back.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <string>
#include <sys/fanotify.h>
#include <unistd.h>

class OpenWatch {
public:
    OpenWatch()
        : fd_(::fanotify_init(FAN_CLASS_NOTIF | FAN_CLOEXEC | FAN_NONBLOCK,
                              O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~OpenWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool usable() const { return fd_ >= 0; }

    // Watches the file itself (not a link to it) for being opened.
    bool Watch(const QString& path) {
        return ::fanotify_mark(fd_, FAN_MARK_ADD | FAN_MARK_DONT_FOLLOW, FAN_OPEN, AT_FDCWD,
                               QFile::encodeName(path).constData()) == 0;
    }

    // The watched files this process opened since the last call.
    QStringList OpenedHere() {
        QStringList opened;
        alignas(fanotify_event_metadata) char buffer[8192];
        ssize_t length = 0;
        while ((length = ::read(fd_, buffer, sizeof buffer)) > 0) {
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (; FAN_EVENT_OK(event, length); event = FAN_EVENT_NEXT(event, length)) {
                if (event->fd >= 0) {
                    if (event->pid == ::getpid()) {
                        opened << Target(event->fd);
                    }
                    ::close(event->fd);
                }
            }
        }
        return opened;
    }

private:
    static QString Target(int fd) {
        char path[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
        return QFile::decodeName(QByteArray(path, length > 0 ? static_cast<int>(length) : 0));
    }

    int fd_;
};
