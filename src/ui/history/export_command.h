#pragma once

// The history export from the command line, for scripts and machines without a display:
//   m7-panel --export-history --from 2026-12-01T00:00 --to 2026-12-02T00:00
//            [--line PORT:ADDRESS] [--out FILE]
// The answers from --from up to (not including) --to, local times unless an offset is
// given, as the trend window exports them; to standard output unless --out names a file.

#include <QStringList>
#include <vector>

#include "csv_rows.h"

class QIODevice;

inline constexpr int kExportBadArguments = 2;
inline constexpr int kExportFailed = 1;

// True when the program's arguments ask for the export rather than the window.
bool IsHistoryExport(int argc, char** argv);

// arguments: the program's, its name first. The exit status: 0, kExportBadArguments or
// kExportFailed, with one line on standardError saying why.
int RunHistoryExport(const QStringList& arguments, const QString& storePath,
                     const std::vector<CsvColumn>& columns, QIODevice& standardOutput,
                     QIODevice& standardError);
