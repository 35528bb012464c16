#pragma once

// Opening the store to read it, for the trend window's and the alarm journal's queries.

#include <string>

#include "sqlite_db.h"

// The store at path, read-only, its schema one this panel can read. Throws a
// HistoryError (NoStore when there is no file, TooNew, NotADatabase, ...).
SqliteDb OpenForReading(const std::string& path);
