#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "journal.h"
#include "journal_rows.h"

// The journal as comma-separated text, UTF-8: a heading, then a row per entry that passes
// the filter, oldest first. The time is local ISO 8601 with milliseconds and offset, then
// milliseconds since 1970 UTC; then the entry's number, name, event, what happened, the
// alarm's state after it, its duration in ms, and the user.
QByteArray JournalCsvHeading();
QByteArray JournalCsvRow(const JournalEntry& entry);

// Writes the file whole or not at all (through the panel's one way of saving files),
// reading the journal a page at a time. Empty on success, else a one-line reason that
// names the path.
QString WriteJournalCsv(const JournalPages& pages, const JournalFilter& filter,
                        const QString& path);
// The same from the store's entries before the cursor (none without a reader), then the
// given entries of memory, which follow them. Any thread.
class JournalReader;
QString WriteJournalCsv(JournalReader* reader, const JournalFilter& filter,
                        const JournalCursor& before, const std::vector<JournalEntry>& memory,
                        const QString& path);
