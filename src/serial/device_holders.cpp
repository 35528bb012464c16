/*
 * Finds other processes that hold a character device by walking /proc/<pid>/fd, calling stat on
 * each descriptor and comparing device numbers. UsesOf scans one process. When the device is a
 * pseudo-terminal's terminal side, UsesOf also checks the process's ptmx descriptors, and those
 * whose fdinfo tty-index matches mark that process as the far end, which is then excluded.
 * OtherHolders applies this rule to every numeric /proc entry except this process, and HoldsDevice
 * applies it to a single pid.
 */
#include "device_holders.h"

#include <charconv>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Unix98 pseudo-terminal slaves use majors 136 to 143, the master multiplexer 5:2.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorCount = 8;
const dev_t kPtmx = makedev(5, 2);

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Accepts only text that is entirely a number, so non-numeric /proc entries such as "self" yield
// nothing, as does a tty-index value followed by other text.
std::optional<long> Number(const char* text) {
    long value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest != end) {
        return std::nullopt;
    }
    return value;
}

// The index N of /dev/pts/N, for a pseudo-terminal's terminal side.
std::optional<long> PtyIndex(dev_t device) {
    const unsigned maj = major(device);
    if (maj < kPtySlaveMajorFirst || maj >= kPtySlaveMajorFirst + kPtySlaveMajorCount) {
        return std::nullopt;
    }
    // Each major covers 256 indexes. For example, device 137:5 gives (137 - 136) * 256 + 5 = 261,
    // which is /dev/pts/261.
    return static_cast<long>((maj - kPtySlaveMajorFirst) * 256 + minor(device));
}

// Linux names the terminal behind a master descriptor in its fdinfo.
std::optional<long> MasterIndex(const std::string& fdinfo) {
    std::ifstream in(fdinfo);
    std::string line;
    const std::string key = "tty-index:";
    while (std::getline(in, line)) {
        // rfind at position 0 tests whether the line starts with the key. The first matching line
        // decides the result, and a missing or malformed value gives nothing.
        if (line.rfind(key, 0) == 0) {
            const auto start = line.find_first_not_of(" \t", key.size());
            return start == std::string::npos ? std::nullopt : Number(line.c_str() + start);
        }
    }
    return std::nullopt;
}

struct Uses {
    bool device = false;
    bool master = false;
};

Uses UsesOf(const std::string& process, dev_t device, std::optional<long> ptyIndex) {
    Uses uses;
    const DirHandle fds(opendir((process + "/fd").c_str()));
    if (!fds) {
        return uses;
    }
    while (const dirent* entry = readdir(fds.get())) {
        const std::string fd = entry->d_name;
        struct stat info {};
        // Skips "." and "..", descriptors that closed after the listing or cannot be passed to
        // stat, and anything that is not a character device.
        if (fd[0] == '.' || stat((process + "/fd/" + fd).c_str(), &info) != 0 ||
            !S_ISCHR(info.st_mode)) {
            continue;
        }
        if (info.st_rdev == device) {
            uses.device = true;
        } else if (ptyIndex && info.st_rdev == kPtmx) {
            // Once a matching master is found, master stays true. fdinfo is read only for ptmx
            // descriptors, and only when the device is a pseudo-terminal.
            uses.master = uses.master || MasterIndex(process + "/fdinfo/" + fd) == ptyIndex;
        }
    }
    return uses;
}

} // namespace

std::string ProcessName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

bool IsPseudoTerminal(dev_t device) {
    return PtyIndex(device).has_value();
}

bool HoldsDevice(pid_t pid, dev_t device) {
    const Uses uses = UsesOf("/proc/" + std::to_string(pid), device, PtyIndex(device));
    // A process that has both the terminal side and its matching master open is the far end of the
    // virtual line, not a holder.
    return uses.device && !uses.master;
}

std::vector<DeviceHolder> OtherHolders(dev_t device) {
    std::vector<DeviceHolder> holders;
    const DirHandle proc(opendir("/proc"));
    if (!proc) {
        return holders;
    }
    const std::optional<long> ptyIndex = PtyIndex(device);
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc.get())) {
        const std::optional<long> pid = Number(entry->d_name);
        // Skips this process so that its own descriptor of the device never reports it as a
        // holder.
        if (!pid || *pid == self) {
            continue;
        }
        const Uses uses = UsesOf(std::string("/proc/") + entry->d_name, device, ptyIndex);
        if (uses.device && !uses.master) {
            holders.push_back({static_cast<pid_t>(*pid), ProcessName(static_cast<pid_t>(*pid))});
        }
    }
    return holders;
}
