#pragma once

// A small tmpfs mounted on a scratch folder, for a full disk and a read-only folder made
// for real. Mounting needs root (or CAP_SYS_ADMIN); without it the tests that need one
// are skipped with a message saying so.

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

class ScratchMount {
public:
    ScratchMount(const std::string& folder, std::size_t bytes)
        : folder_(folder), options_("size=" + std::to_string(bytes)) {
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options_.c_str()) == 0) {
            mounted_ = true;
        } else {
            error_ = std::strerror(errno);
        }
    }
    ~ScratchMount() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

    // False with the reason in error() if the remount fails.
    bool SetReadOnly(bool readOnly) {
        const unsigned long flags = readOnly ? MS_REMOUNT | MS_RDONLY : MS_REMOUNT;
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", flags, options_.c_str()) != 0) {
            error_ = std::strerror(errno);
            return false;
        }
        return true;
    }

private:
    std::string folder_;
    std::string options_;
    bool mounted_ = false;
    std::string error_;
};

#define M7_MOUNT_OR_SKIP(mount)                                                                    \
    if (!(mount).mounted()) {                                                                      \
        GTEST_SKIP() << "cannot mount a tmpfs here (" << (mount).error()                           \
                     << "); run as root to test a full disk and a read-only folder";               \
    }
