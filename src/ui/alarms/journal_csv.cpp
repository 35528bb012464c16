/*
 * Turns journal entries into CSV bytes and saves them through SaveFile, either by paging through
 * JournalPages from the oldest entry or by streaming a store reader's entries followed by a list
 * of memory's entries. Every cell passes through Cell and every row through Line, so quoting is
 * the same everywhere. The first failed sink write stops the writing, and the error text SaveFile
 * fills in is what the caller gets back.
 */
#include "journal_csv.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

#include "alarm_text.h"
#include "file_save.h"
#include "journal_reader.h"

namespace {

constexpr std::size_t kPageSize = 2000;

// A cell is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled, so say "hi", ok becomes "say ""hi"", ok".
QString Cell(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray Line(const QStringList& cells) {
    QStringList escaped;
    for (const QString& cell : cells) {
        escaped << Cell(cell);
    }
    return escaped.join(QLatin1Char(',')).toUtf8() + '\n';
}

// The texts of the exported file.
class JournalCsv {
    Q_DECLARE_TR_FUNCTIONS(JournalCsv)
};

// Page after page, oldest first, until a page comes back short.
bool WriteRows(SaveSink& sink, const JournalPages& pages, const JournalFilter& filter) {
    // Zero starts before the first entry, and each full page moves it to the last number read;
    // with exactly 4000 matching entries three pages are read, the last one empty, and that ends
    // the loop.
    std::uint64_t after = 0;
    for (;;) {
        const std::vector<JournalEntry> page = pages.PageAfter(filter, after, kPageSize);
        for (const JournalEntry& entry : page) {
            if (!sink.Write(JournalCsvRow(entry))) {
                return false;
            }
        }
        if (page.size() < kPageSize) {
            return true;
        }
        // The page is full here, so back() always has an entry.
        after = page.back().seq;
    }
}

} // namespace

QByteArray JournalCsvHeading() {
    return Line({JournalCsv::tr("Time"), JournalCsv::tr("Time (ms since 1970 UTC)"),
                 JournalCsv::tr("Number"), JournalCsv::tr("Name"), JournalCsv::tr("Event"),
                 JournalCsv::tr("What happened"), JournalCsv::tr("State after"),
                 JournalCsv::tr("Duration (ms)"), JournalCsv::tr("User")});
}

// The event key is read as UTF-8 from its data and size, and an entry without a duration leaves
// that cell empty.
QByteArray JournalCsvRow(const JournalEntry& entry) {
    return Line({AlarmText::IsoTime(entry.timeMs), QString::number(entry.timeMs),
                 QString::number(entry.seq), AlarmText::Source(entry),
                 QString::fromUtf8(KeyOf(entry.event).data(),
                                   static_cast<qsizetype>(KeyOf(entry.event).size())),
                 AlarmText::What(entry), AlarmText::EntryState(entry),
                 entry.durationMs ? QString::number(*entry.durationMs) : QString(),
                 QString::fromStdString(entry.user)});
}

QString WriteJournalCsv(const JournalPages& pages, const JournalFilter& filter,
                        const QString& path) {
    QString error;
    SaveFile(
        path,
        [&](SaveSink& sink) {
            // The && keeps the rows from being written once the heading has failed.
            return sink.Write(JournalCsvHeading()) && WriteRows(sink, pages, filter);
        },
        error);
    return error;
}

QString WriteJournalCsv(JournalReader* reader, const JournalFilter& filter,
                        const JournalCursor& before, const std::vector<JournalEntry>& memory,
                        const QString& path) {
    QString error;
    SaveFile(
        path,
        [&](SaveSink& sink) {
            if (!sink.Write(JournalCsvHeading())) {
                return false;
            }
            const auto write = [&sink](const JournalRow& row) {
                return sink.Write(JournalCsvRow(row.entry));
            };
            // Without a reader only memory's entries are written; a false from ForEach stops the
            // file there, and all_of below stops at the first failed write.
            if (reader != nullptr && !reader->ForEach(filter, before, write)) {
                return false;
            }
            return std::all_of(memory.begin(), memory.end(), [&sink](const JournalEntry& entry) {
                return sink.Write(JournalCsvRow(entry));
            });
        },
        error);
    return error;
}
