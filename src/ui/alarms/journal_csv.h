#pragma once

#include <QByteArray>
#include <QString>

#include "journal.h"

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
