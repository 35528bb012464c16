/*
 * Helpers for the store's files on disk: making the folder, checking that it can be written,
 * telling files apart by device and inode, summing the main file and its log, and moving a file
 * aside. Failed system calls become a HistoryError through ClassifyErrno. SetAside relies on
 * FreeName to pick a name that no earlier set-aside file or its log already holds.
 */
#include "history_files.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "history_fault.h"

namespace fs = std::filesystem;

namespace {

// Local time as year, month and day, then hour, minute and second, with a dash between; the
// 32-byte buffer leaves room for its 15 characters.
std::string Stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// lstat, so a dangling symbolic link still counts as a taken name.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Example: "/data/history.db" set aside for "corrupt" becomes "/data/history-<stamp>-corrupt.db",
// or "...-corrupt-2.db", then "-3", while taken. The number goes before the extension. A name also
// counts as taken when only its "-wal" exists.
std::string FreeName(const std::string& path, const std::string& why, std::time_t when) {
    const fs::path original(path);
    const std::string base =
        (original.parent_path() / (original.stem().string() + "-" + Stamp(when) + "-" + why))
            .string();
    const std::string extension = original.extension().string();
    std::string name = base + extension;
    for (int n = 2; Exists(name) || Exists(name + "-wal"); ++n) {
        name = base + "-" + std::to_string(n) + extension;
    }
    return name;
}

void Rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        throw ClassifyErrno(errno, "cannot rename " + from);
    }
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

void MakeFolderFor(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent: the current folder is used, and there is nothing to make.
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw ClassifyErrno(error.value(), "cannot make " + folder.string());
    }
    // A path that exists but is not a folder is reported as ENOTDIR, which maps to NoDirectory.
    if (!fs::is_directory(folder, error)) {
        throw ClassifyErrno(ENOTDIR, folder.string());
    }
}

// The folder is checked first. access's errno maps ENOENT to NoDirectory and EACCES or EROFS to
// ReadOnly. A file that does not exist yet is no problem; only an existing one must be writable.
std::optional<HistoryError> WriteProblem(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    const std::string where = folder.empty() ? std::string(".") : folder.string();
    if (::access(where.c_str(), W_OK) != 0) {
        return ClassifyErrno(errno, where);
    }
    if (Exists(path) && ::access(path.c_str(), W_OK) != 0) {
        return ClassifyErrno(errno, path);
    }
    return std::nullopt;
}

std::int64_t SizeOnDisk(const std::string& path) {
    std::int64_t bytes = 0;
    // A missing file adds nothing; the "-shm" index is not counted.
    for (const std::string& file : {path, path + "-wal"}) {
        struct stat info {};
        if (stat(file.c_str(), &info) == 0) {
            bytes += info.st_size;
        }
    }
    return bytes;
}

std::string SetAside(const std::string& path, const std::string& why, std::time_t when) {
    const std::string aside = FreeName(path, why, when);
    // The log and the index first: a main file left behind without them is still whole
    // as of its last checkpoint, whereas a log beside a new file would be replayed into it.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (Exists(path + suffix)) {
            Rename(path + suffix, aside + suffix);
        }
    }
    // The main file goes last, only after its log and index have moved.
    Rename(path, aside);
    return aside;
}
