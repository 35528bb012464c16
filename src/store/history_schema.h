#pragma once

// The store's tables and their version. A file made by this panel carries its
// application id; its user_version is the schema's version, brought up to date one
// step at a time. A file of a newer version is refused: its form is unknown here.

#include <cstdint>

class SqliteDb;

inline constexpr std::int64_t kHistorySchemaVersion = 2;
inline constexpr std::int64_t kHistoryApplicationId = 0x4d37'6873; // "M7hs"

// Brings the connection's file to the current schema, making it if the file is new.
// Throws a HistoryError: TooNew for a newer version, NotADatabase for another program's
// database.
void PrepareSchema(SqliteDb& db);

// Checks, without changing anything, that the file is empty or a store of this panel
// of this version or an older one; throws as PrepareSchema does.
void CheckSchemaKnown(SqliteDb& db);

// Checks, without changing anything, that the file is a store this panel can read.
void CheckSchemaReadable(SqliteDb& db);
