/*
 * Turns SQLite and system failures into a HistoryFault with words for the panel. SQLite's primary
 * code picks the fault. For open, I/O and permission codes, the errno SQLite recorded decides
 * instead, through the same table that the folder checks use. SetsAside and Retried split the
 * faults into three groups: those that move the file aside, TooNew which is left alone, and the
 * rest, which may pass later.
 */
#include "history_fault.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

#include "sqlite_db.h"

namespace {

std::string SystemText(int error) {
    return std::strerror(error);
}

// Quota exhaustion (EDQUOT) reads as DiskFull, like ENOSPC. Any errno not listed falls to Io.
HistoryFault FaultOfErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return HistoryFault::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return HistoryFault::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return HistoryFault::NoDirectory;
    default:
        return HistoryFault::Io;
    }
}

HistoryFault FaultOfSqlite(int primary, int systemErrno) {
    switch (primary) {
    case SQLITE_FULL:
        return HistoryFault::DiskFull;
    case SQLITE_READONLY:
        return HistoryFault::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return HistoryFault::Locked;
    case SQLITE_NOTADB:
        return HistoryFault::NotADatabase;
    case SQLITE_CORRUPT:
        return HistoryFault::Corrupt;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        // Example: SQLITE_IOERR with ENOSPC gives DiskFull. With no errno, SQLITE_PERM still reads
        // as ReadOnly, and CANTOPEN or IOERR read as Io.
        return systemErrno != 0         ? FaultOfErrno(systemErrno)
               : primary == SQLITE_PERM ? HistoryFault::ReadOnly
                                        : HistoryFault::Io;
    default:
        return HistoryFault::Io;
    }
}

} // namespace

HistoryError ClassifySqlite(const SqliteError& error) {
    const int systemErrno = error.systemErrno();
    const HistoryFault fault = FaultOfSqlite(error.primaryCode(), systemErrno);
    // The system's words where it has them: they say what the operator can act on.
    const bool systemSays = systemErrno != 0 && fault != HistoryFault::Locked &&
                            fault != HistoryFault::NotADatabase && fault != HistoryFault::Corrupt;
    return {fault, systemSays ? SystemText(systemErrno) : std::string(error.what())};
}

HistoryError ClassifyErrno(int error, const std::string& what) {
    return {FaultOfErrno(error), what + ": " + SystemText(error)};
}

bool SetsAside(HistoryFault fault) {
    return fault == HistoryFault::NotADatabase || fault == HistoryFault::Corrupt;
}

// Locked, DiskFull, ReadOnly, NoDirectory, Io and NoStore count as retried. None, TooNew,
// NotADatabase and Corrupt do not.
bool Retried(HistoryFault fault) {
    return fault != HistoryFault::None && fault != HistoryFault::TooNew && !SetsAside(fault);
}
