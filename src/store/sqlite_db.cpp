/*
 * Wraps SQLite's C API so that every call that can fail passes its code through SqliteCheck, which
 * turns it into a SqliteError. SqliteDb owns the connection and a busy callback, SqliteStatement
 * owns one prepared statement and reads the current row, and SqliteTransaction brackets writes
 * with BEGIN IMMEDIATE and then COMMIT or ROLLBACK. Each handle is stored in its owner before the
 * result is checked, so a failed open or prepare still closes or finalizes whatever SQLite handed
 * back.
 */
#include "sqlite_db.h"

#include <sqlite3.h>

void SqliteCheck(sqlite3* db, int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) {
        return;
    }
    // Without a connection there is no extended code, errno or message to ask for, so the bare
    // code and SQLite's generic text for it are used instead.
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
    // The extended code is the connection's last one; it belongs to this failure only
    // when its primary part agrees.
    const int exact = (extended & 0xff) == (code & 0xff) ? extended : code;
    const int systemErrno = db != nullptr ? sqlite3_system_errno(db) : 0;
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(exact, systemErrno, message);
}

void SqliteDb::Close::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteDb::SqliteDb(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Stored before the check because sqlite3_open_v2 can return a handle along with an error; db_
    // is already constructed when SqliteCheck throws, so that handle is still closed.
    db_.reset(db);
    if (db != nullptr) {
        // Switched on before any statement runs, so that later codes carry the extended part that
        // SqliteError keeps.
        sqlite3_extended_result_codes(db, 1);
    }
    SqliteCheck(db, code);
}

void SqliteDb::Exec(const char* sql) {
    SqliteCheck(get(), sqlite3_exec(get(), sql, nullptr, nullptr, nullptr));
}

std::int64_t SqliteDb::QueryInt(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? statement.Int(0) : 0;
}

std::string SqliteDb::QueryText(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? statement.Text(0) : std::string();
}

void SqliteDb::SetBusyWait(std::function<bool(int)> wait) {
    // The callback lives on the heap, so the pointer handed to SQLite stays valid when the
    // SqliteDb is moved.
    busyWait_ = std::make_unique<std::function<bool(int)>>(std::move(wait));
    sqlite3_busy_handler(
        get(),
        [](void* context, int count) {
            return (*static_cast<std::function<bool(int)>*>(context))(count) ? 1 : 0;
        },
        busyWait_.get());
}

void SqliteStatement::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(SqliteDb& db, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The size is passed, so the view need not end in a null character.
    const int code = sqlite3_prepare_v3(db.get(), sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    statement_.reset(statement);
    SqliteCheck(db.get(), code);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    sqlite3_stmt* s = statement_.get();
    SqliteCheck(sqlite3_db_handle(s), sqlite3_bind_int64(s, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    sqlite3_stmt* s = statement_.get();
    SqliteCheck(
        sqlite3_db_handle(s),
        sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::span<const std::uint8_t> bytes) {
    sqlite3_stmt* s = statement_.get();
    SqliteCheck(sqlite3_db_handle(s),
                sqlite3_bind_blob(s, index, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT));
    return *this;
}

bool SqliteStatement::Step() {
    sqlite3_stmt* s = statement_.get();
    const int code = sqlite3_step(s);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code != SQLITE_DONE) {
        // On a failure the statement is reset before the throw, so it can be bound and stepped
        // again later.
        sqlite3_reset(s);
    }
    SqliteCheck(sqlite3_db_handle(s), code);
    return false;
}

void SqliteStatement::Run() {
    // If Step throws, it has already reset the statement itself.
    Step();
    Reset();
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_.get());
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    sqlite3_stmt* s = statement_.get();
    SqliteCheck(sqlite3_db_handle(s), sqlite3_bind_null(s, index));
    return *this;
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::string SqliteStatement::Text(int column) const {
    // The text is read before its byte count, as SQLite requires, and the count keeps any embedded
    // null bytes; a NULL column reads as an empty string.
    const auto* text = sqlite3_column_text(statement_.get(), column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<std::size_t>(
                                             sqlite3_column_bytes(statement_.get(), column)));
}

std::span<const std::uint8_t> SqliteStatement::Blob(int column) const {
    const void* bytes = sqlite3_column_blob(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    // A NULL or empty blob gives an empty span; the bytes belong to SQLite and stay valid only
    // until the statement steps, resets or is finalized.
    return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(size)};
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : db_(db) {
    db_.Exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    // open_ turns false only after a COMMIT succeeds, so a failed COMMIT is still rolled back
    // here. If autocommit is already on, SQLite has ended the transaction itself and nothing is
    // sent.
    if (open_ && sqlite3_get_autocommit(db_.get()) == 0) {
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::Commit() {
    db_.Exec("COMMIT");
    open_ = false;
}
