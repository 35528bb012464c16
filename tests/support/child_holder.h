// A process other than the test's that holds a terminal open: the way a serial terminal
// program holds a device without any lock, or the way a simulator holds both sides of the
// pseudo-terminal it made. The child inherits none of the test's descriptors.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class ChildHolder {
public:
    // A child that opens path and keeps it open.
    static ChildHolder Terminal(const std::string& path) { return ChildHolder(path.c_str()); }
    // A child that makes a pseudo-terminal and keeps both its sides open; path() is the
    // terminal side.
    static ChildHolder FarEnd() { return ChildHolder(nullptr); }

    ~ChildHolder() { release(); }
    ChildHolder(ChildHolder&& other) noexcept
        : pid_(other.pid_), release_(other.release_), path_(std::move(other.path_)) {
        other.pid_ = -1;
        other.release_ = -1;
    }
    ChildHolder(const ChildHolder&) = delete;
    ChildHolder& operator=(const ChildHolder&) = delete;
    ChildHolder& operator=(ChildHolder&&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& path() const { return path_; }
    // Lets the child go and waits for it; the device is no longer held then.
    void release() {
        if (pid_ > 0) {
            ::close(release_);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    explicit ChildHolder(const char* path) {
        int ready[2];
        int go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = fork();
        if (pid_ == 0) {
            Hold(path, ready[1], go[0]);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release_ = go[1];
        char name[128] = {};
        const ssize_t n = ::read(ready[0], name, sizeof name - 1);
        ::close(ready[0]);
        if (n <= 0 || name[0] != '/') {
            release();
            throw std::runtime_error("the child could not open the terminal");
        }
        path_.assign(name, static_cast<std::size_t>(n));
    }

    // In the child: only async-signal-safe calls, apart from the pty's own set-up.
    [[noreturn]] static void Hold(const char* path, int ready, int release) {
        for (int fd = 3; fd < 4096; ++fd) {
            if (fd != ready && fd != release) {
                ::close(fd);
            }
        }
        char name[128] = {};
        if (path != nullptr) {
            const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd >= 0) {
                std::size_t i = 0;
                for (; path[i] != '\0' && i + 1 < sizeof name; ++i) {
                    name[i] = path[i];
                }
            }
        } else {
            const int master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 &&
                ptsname_r(master, name, sizeof name) == 0 &&
                ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK) < 0) {
                name[0] = '\0';
            }
        }
        std::size_t length = 0;
        while (name[length] != '\0') {
            ++length;
        }
        (void)!::write(ready, name, length == 0 ? 1 : length);
        char none = 0;
        (void)!::read(release, &none, 1);
        _exit(0);
    }

    pid_t pid_ = -1;
    int release_ = -1;
    std::string path_;
};
