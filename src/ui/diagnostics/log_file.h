#pragma once

#include <QByteArray>
#include <QString>

#include "line_record.h"

// The kept log as text: one entry a line, its columns separated by tabs, UTF-8.
QByteArray LogFileText(const LineRecord& record);

// Writes the kept log to `path`, replacing the file only once whole. On failure says which
// path and why, and leaves the path as it was.
bool WriteLogFile(const LineRecord& record, const QString& path, QString& error);
