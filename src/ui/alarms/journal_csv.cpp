#include "journal_csv.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include "alarm_text.h"

namespace {

constexpr std::size_t kPageSize = 2000;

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

bool WriteAll(QSaveFile& file, const QByteArray& bytes) {
    return file.write(bytes) == bytes.size();
}

QString Failure(const QString& path, const QString& reason) {
    return JournalCsv::tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QByteArray JournalCsvHeading() {
    return Line({JournalCsv::tr("Time"), JournalCsv::tr("Time (ms since 1970 UTC)"),
                 JournalCsv::tr("Number"), JournalCsv::tr("Name"), JournalCsv::tr("Event"),
                 JournalCsv::tr("What happened"), JournalCsv::tr("State after"),
                 JournalCsv::tr("Duration (ms)"), JournalCsv::tr("User")});
}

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Failure(path, file.errorString());
    }
    bool written = WriteAll(file, JournalCsvHeading());
    std::uint64_t after = 0;
    while (written) {
        const std::vector<JournalEntry> page = pages.PageAfter(filter, after, kPageSize);
        QByteArray rows;
        for (const JournalEntry& entry : page) {
            rows += JournalCsvRow(entry);
        }
        written = WriteAll(file, rows);
        if (page.size() < kPageSize) {
            break;
        }
        after = page.back().seq;
    }
    if (!written || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Failure(path, reason);
    }
    return {};
}
