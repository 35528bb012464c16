#pragma once

// Why the history store is not recording, in terms the panel can put into words.

#include <cstdint>
#include <stdexcept>
#include <string>

class SqliteError;

enum class HistoryFault : std::uint8_t {
    None,
    NoStore,      // (reading) there is no store at the path
    NoDirectory,  // the folder does not exist and cannot be made
    ReadOnly,     // the folder or the file cannot be written
    DiskFull,     // no space left (or over quota)
    Locked,       // another program holds the store's write lock
    NotADatabase, // not an SQLite file, or another program's database
    Corrupt,      // an SQLite file, damaged or cut short
    TooNew,       // written by a newer panel: its form is unknown here
    Io,           // any other failure to read or write
};

// A fault with what the system or SQLite said about it.
class HistoryError : public std::runtime_error {
public:
    HistoryError(HistoryFault fault, const std::string& detail)
        : std::runtime_error(detail), fault_(fault) {}
    HistoryFault fault() const { return fault_; }

private:
    HistoryFault fault_;
};

HistoryError ClassifySqlite(const SqliteError& error);
// A failed system call on the store's folder or files, from its errno.
HistoryError ClassifyErrno(int error, const std::string& what);

// The store's file is set aside and a new one started after these two; a newer form is
// left alone; the rest can pass (space freed, lock released, folder writable again).
bool SetsAside(HistoryFault fault);
bool Retried(HistoryFault fault);
