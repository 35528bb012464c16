#include "store_reading.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "history_fault.h"
#include "history_files.h"
#include "history_schema.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The file as SQLite's URI names it, for the read-only folder below.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* const kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(c >> 4) & 0xf];
            uri += kHex[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

} // namespace

SqliteDb OpenForReading(const std::string& path) {
    if (!Exists(path)) {
        throw HistoryError(HistoryFault::NoStore, path);
    }
    try {
        SqliteDb db(path, SQLITE_OPEN_READONLY);
        CheckSchemaReadable(db);
        return db;
    } catch (const SqliteError& error) {
        // A store copied to a read-only place, without its log: SQLite cannot make the
        // log's index there, and nothing can change the file through this folder.
        if (error.primaryCode() != SQLITE_CANTOPEN || !WriteProblem(path) ||
            Exists(path + "-wal")) {
            throw ClassifySqlite(error);
        }
    }
    try {
        SqliteDb db(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        CheckSchemaReadable(db);
        return db;
    } catch (const SqliteError& error) {
        throw ClassifySqlite(error);
    }
}
