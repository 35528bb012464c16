#pragma once

// The store's file on disk: its folder, its identity, its size, and setting a damaged
// or foreign file aside under a new name so that nothing in it is lost.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "history_fault.h"

// Which file a path names, to notice when it is replaced or removed under the store.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Makes the folder the store's file goes into; throws a HistoryError if it cannot.
void MakeFolderFor(const std::string& path);

// What keeps the store's folder or file from being written, if anything: a missing
// folder, a read-only one (or file). SQLite's own report of such a failure often carries
// the errno of a fallback it tried, not of the cause.
std::optional<HistoryError> WriteProblem(const std::string& path);

// The store's file and its write-ahead log, in bytes.
std::int64_t SizeOnDisk(const std::string& path);

// Renames the file, with its write-ahead log and shared-memory index if there, to
// "<stem>-<local time>-<why><extension>" beside it (a number added if that is taken);
// the new name. Throws a HistoryError if the rename fails.
std::string SetAside(const std::string& path, const std::string& why, std::time_t when);
