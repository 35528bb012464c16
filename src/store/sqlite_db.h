#pragma once

// A small RAII layer over SQLite's C API: a connection, a prepared statement, a
// transaction. Every failure becomes a SqliteError carrying SQLite's extended result
// code and the system's errno, which the store needs to tell a full disk from a locked
// or damaged file.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, int systemErrno, const std::string& what)
        : std::runtime_error(what), code_(code), systemErrno_(systemErrno) {}

    int code() const { return code_; }               // extended result code
    int primaryCode() const { return code_ & 0xff; } // SQLITE_FULL, SQLITE_BUSY, ...
    int systemErrno() const { return systemErrno_; }

private:
    int code_;
    int systemErrno_;
};

// Throws a SqliteError for `code` unless it is SQLITE_OK, SQLITE_ROW or SQLITE_DONE, with
// the connection's message and errno.
void SqliteCheck(sqlite3* db, int code);

class SqliteDb {
public:
    // flags: SQLITE_OPEN_* (the connection is always opened without its own mutex: one
    // thread uses it at a time).
    SqliteDb(const std::string& path, int flags);
    SqliteDb(SqliteDb&&) noexcept = default;
    SqliteDb& operator=(SqliteDb&&) noexcept = default;

    sqlite3* get() const { return db_.get(); }
    void Exec(const char* sql);
    // The first column of the first row of a query (a pragma's value, a count).
    std::int64_t QueryInt(const char* sql);
    std::string QueryText(const char* sql);

    // While another connection holds the lock, SQLite asks `wait` with the number of
    // times it has asked before; true: try again, false: give up with SQLITE_BUSY.
    void SetBusyWait(std::function<bool(int)> wait);

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
    std::unique_ptr<std::function<bool(int)>> busyWait_;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteDb& db, std::string_view sql);
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;

    // Parameters count from 1, as in SQL.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindBlob(int index, std::span<const std::uint8_t> bytes);
    SqliteStatement& BindNull(int index);

    // True while there is a row; false when done. Throws on failure.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Ready to run again, parameters kept.
    void Reset();

    std::int64_t Int(int column) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;
    std::span<const std::uint8_t> Blob(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// BEGIN IMMEDIATE on construction (the write lock is taken at once, so a busy store is
// waited for here and not half way through); ROLLBACK on destruction unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteDb& db_;
    bool open_ = true;
};
