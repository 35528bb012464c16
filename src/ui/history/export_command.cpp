/*
 * Runs the history export from the command line and writes the CSV without opening any window.
 * RunHistoryExport first parses the arguments into a request and opens the store. It then picks
 * the line to export and writes the table to a file or to standard output. Parse, ChooseLine and
 * Write each return either their result or a Failure holding a status and a reason, so the run
 * stops at the first failure. Each failure, including store errors thrown while reading, becomes
 * one line on standard error, and its status is the return value.
 */
#include "export_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QIODevice>
#include <cstring>
#include <optional>
#include <variant>

#include "csv_export.h"
#include "file_save.h"
#include "history_reader.h"
#include "history_text.h"

namespace {

// Groups the export's steps and their messages. Q_DECLARE_TR_FUNCTIONS gives it tr without a
// QObject base.
class ExportCommand {
    Q_DECLARE_TR_FUNCTIONS(ExportCommand)

public:
    // fromMs and toMs are milliseconds since the epoch. A missing line leaves the choice to the
    // range's answers. An empty out, like "-", means standard output.
    struct Request {
        qint64 fromMs = 0;
        qint64 toMs = 0;
        std::optional<HistoryLine> line;
        QString out;
    };
    // status is what the process returns, and reason is the text shown after the program's name.
    struct Failure {
        int status;
        QString reason;
    };

    static std::variant<Request, Failure> Parse(const QStringList& arguments);
    static std::variant<std::int64_t, Failure> ChooseLine(HistoryReader& reader,
                                                          const Request& request);
    static std::optional<Failure> Write(HistoryReader& reader, std::int64_t line,
                                        const Request& request, CsvRows& rows,
                                        QIODevice& standardOutput);

private:
    static std::optional<qint64> Time(const QString& text);
    static std::optional<HistoryLine> Line(const QString& text);
    static QString Lines(const std::vector<StoredLine>& lines);
    static Failure Bad(const QString& reason) { return {kExportBadArguments, reason}; }
};

std::optional<qint64> ExportCommand::Time(const QString& text) {
    // Text without an offset is read as local time, the same time the exported rows are written
    // in.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? std::optional(time.toMSecsSinceEpoch()) : std::nullopt;
}

// PORT:ADDRESS, split at the last colon: a port's name may hold one.
std::optional<HistoryLine> ExportCommand::Line(const QString& text) {
    // Example: /dev/ttyUSB0:1 has its last colon at index 12, giving port /dev/ttyUSB0 and address
    // 1. Text with no colon, or with the colon first, yields no line.
    const qsizetype colon = text.lastIndexOf(':');
    bool ok = false;
    const uint address = colon > 0 ? text.mid(colon + 1).toUInt(&ok) : 0;
    // An address has to fit the byte it is stored in, so anything above 255 is refused.
    if (!ok || address > 255) {
        return std::nullopt;
    }
    return HistoryLine{text.left(colon).toStdString(), static_cast<std::uint8_t>(address)};
}

QString ExportCommand::Lines(const std::vector<StoredLine>& lines) {
    QStringList names;
    for (const StoredLine& stored : lines) {
        names << QStringLiteral("%1:%2")
                     .arg(QString::fromStdString(stored.line.port))
                     .arg(stored.line.address);
    }
    return names.join(QStringLiteral(", "));
}

std::variant<ExportCommand::Request, ExportCommand::Failure>
ExportCommand::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // --export-history is declared only so the parser accepts it. IsHistoryExport is what looks
    // for it.
    const QCommandLineOption exportHistory(QStringLiteral("export-history"));
    const QCommandLineOption from(QStringLiteral("from"), {}, QStringLiteral("time"));
    const QCommandLineOption to(QStringLiteral("to"), {}, QStringLiteral("time"));
    const QCommandLineOption line(QStringLiteral("line"), {}, QStringLiteral("port:address"));
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("file"));
    parser.addOptions({exportHistory, from, to, line, out});
    // parse returns false on an unknown option or a missing value instead of exiting, so the error
    // goes out through Fail with kExportBadArguments.
    if (!parser.parse(arguments)) {
        return Bad(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Bad(tr("unexpected argument: %1").arg(parser.positionalArguments().first()));
    }
    Request request;
    // --from and --to share the same checks. Each tuple ties an option to the name used in
    // messages and to the field it fills.
    for (const auto& [option, name, time] :
         {std::tuple{&from, "--from", &request.fromMs}, std::tuple{&to, "--to", &request.toMs}}) {
        if (!parser.isSet(*option)) {
            return Bad(tr("%1 is missing (a date and time such as 2026-12-01T00:00)").arg(name));
        }
        const std::optional<qint64> parsed = Time(parser.value(*option));
        if (!parsed) {
            return Bad(tr("%1 %2 is not a date and time such as 2026-12-01T00:00")
                           .arg(name, parser.value(*option)));
        }
        *time = *parsed;
    }
    // Equal times are refused as well, since the range excludes toMs and would be empty.
    if (request.fromMs >= request.toMs) {
        return Bad(tr("--from must come before --to"));
    }
    if (parser.isSet(line)) {
        request.line = Line(parser.value(line));
        if (!request.line) {
            return Bad(tr("--line %1 is not PORT:ADDRESS (such as /dev/ttyUSB0:1)")
                           .arg(parser.value(line)));
        }
    }
    // value is empty when --out is not given, and Write then writes to standard output.
    request.out = parser.value(out);
    return request;
}

std::variant<std::int64_t, ExportCommand::Failure>
ExportCommand::ChooseLine(HistoryReader& reader, const Request& request) {
    // A named line must exist in the store. The message lists the lines it does hold, so one can
    // be picked.
    if (request.line) {
        const std::optional<std::int64_t> id = reader.FindLine(*request.line);
        if (!id) {
            return Failure{kExportFailed, tr("the store holds no line %1:%2 (it holds: %3)")
                                              .arg(QString::fromStdString(request.line->port))
                                              .arg(request.line->address)
                                              .arg(Lines(reader.Lines()))};
        }
        return *id;
    }
    // Without --line, the answers in the range decide. One line is taken, several lines need
    // --line, and none gives id 0.
    const std::vector<StoredLine> lines = reader.LinesWithAnswers(request.fromMs, request.toMs);
    if (lines.size() > 1) {
        return Bad(tr("answers of several lines in this range: choose one with --line (%1)")
                       .arg(Lines(lines)));
    }
    return lines.empty() ? std::int64_t{0} : lines.front().id;
}

std::optional<ExportCommand::Failure> ExportCommand::Write(HistoryReader& reader, std::int64_t line,
                                                           const Request& request, CsvRows& rows,
                                                           QIODevice& standardOutput) {
    // An empty out and - both mean standard output.
    if (request.out.isEmpty() || request.out == QStringLiteral("-")) {
        // A short write is followed by another for the rest: the one that fails says why.
        const auto write = [&standardOutput](QByteArrayView bytes) {
            while (!bytes.isEmpty()) {
                const qint64 written = standardOutput.write(bytes.data(), bytes.size());
                // A write of zero bytes counts as a failure too, so the loop cannot spin on a
                // device that takes nothing.
                if (written <= 0) {
                    return false;
                }
                bytes = bytes.sliced(written);
            }
            return true;
        };
        // No progress callback is passed, so the export cannot be cancelled. Any outcome other
        // than Done is therefore a failed write, reported with the device's error text.
        if (ExportCsv(reader, line, request.fromMs, request.toMs, rows, write).outcome !=
            CsvExportResult::Outcome::Done) {
            return Failure{
                kExportFailed,
                tr("cannot write the standard output: %1").arg(standardOutput.errorString())};
        }
        return std::nullopt;
    }
    QString error;
    // SaveFile is given a producer that writes through its sink and returns false unless the
    // export finished. A false result leaves SaveFile's error as the reason.
    const bool saved = SaveFile(
        request.out,
        [&](SaveSink& sink) {
            return ExportCsv(reader, line, request.fromMs, request.toMs, rows,
                             [&sink](QByteArrayView bytes) { return sink.Write(bytes); })
                       .outcome == CsvExportResult::Outcome::Done;
        },
        error);
    return saved ? std::nullopt : std::optional(Failure{kExportFailed, error});
}

int Fail(QIODevice& standardError, const ExportCommand::Failure& failure) {
    // The reason is prefixed with the program's name and written as UTF-8 on one line.
    standardError.write(QStringLiteral("m7-panel: %1\n").arg(failure.reason).toUtf8());
    return failure.status;
}

} // namespace

// Each argument after argv[0] is compared whole, so a form such as --export-history=x does not
// count.
bool IsHistoryExport(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--export-history") == 0) {
            return true;
        }
    }
    return false;
}

int RunHistoryExport(const QStringList& arguments, const QString& storePath,
                     const std::vector<CsvColumn>& columns, QIODevice& standardOutput,
                     QIODevice& standardError) {
    const auto parsed = ExportCommand::Parse(arguments);
    if (const auto* failure = std::get_if<ExportCommand::Failure>(&parsed)) {
        return Fail(standardError, *failure);
    }
    const auto& request = std::get<ExportCommand::Request>(parsed);
    // Opening or reading the store may throw. Both HistoryError and SqliteError become a message
    // naming the store path, with status kExportFailed.
    try {
        HistoryReader reader(storePath.toStdString());
        const auto line = ExportCommand::ChooseLine(reader, request);
        if (const auto* failure = std::get_if<ExportCommand::Failure>(&line)) {
            return Fail(standardError, *failure);
        }
        // One CsvRows serves the whole export, so its cached minute carries over from row to row.
        CsvRows rows(columns);
        const auto failure = ExportCommand::Write(reader, std::get<std::int64_t>(line), request,
                                                  rows, standardOutput);
        return failure ? Fail(standardError, *failure) : 0;
    } catch (const HistoryError& error) {
        return Fail(
            standardError,
            {kExportFailed,
             HistoryText::Fault(error.fault(), QString::fromUtf8(error.what()), storePath)});
    } catch (const SqliteError& error) {
        return Fail(
            standardError,
            {kExportFailed, HistoryText::Fault(ClassifySqlite(error).fault(),
                                               QString::fromUtf8(error.what()), storePath)});
    }
}
