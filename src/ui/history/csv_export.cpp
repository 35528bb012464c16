/*
 * Streams one line's answers from the reader into CSV rows, gathering the text into a piece. The
 * piece is handed to the writer once it reaches kPieceBytes, and progress is asked after each
 * hand-on. After the loop, the remaining text is written, or the heading alone when there were no
 * answers. This happens only if the export was not stopped.
 */
#include "csv_export.h"

#include "history_reader.h"

namespace {

// Text is handed on in pieces of about this size, and progress is reported once a piece.
constexpr qsizetype kPieceBytes = 256 * 1024;

} // namespace

CsvExportResult ExportCsv(HistoryReader& reader, std::int64_t line, qint64 fromMs, qint64 toMs,
                          CsvRows& rows, const CsvWrite& write, const CsvExportProgress& progress) {
    CsvExportResult result;
    QByteArray piece;
    piece.reserve(kPieceBytes + 4096);
    piece += rows.Heading();
    // Clamped to at least 1, so the progress fraction never divides by zero.
    const double span = static_cast<double>(std::max<qint64>(toMs - fromMs, 1));
    const auto handOn = [&] {
        const bool written = write(piece);
        piece.clear();
        return written;
    };
    reader.ForEachAnswer(line, fromMs, toMs, [&](const HistoryAnswer& answer) {
        rows.Append(piece, answer.timeMs, answer.block, [&answer](std::uint8_t reg) {
            // An answer's registers start at its block's first register, so that register's number
            // is subtracted to get the index.
            return answer.registers.at(reg - FirstRegisterOf(answer.block));
        });
        ++result.rows;
        if (piece.size() < kPieceBytes) {
            return true;
        }
        if (!handOn()) {
            result.outcome = CsvExportResult::Outcome::WriteFailed;
            return false;
        }
        if (progress &&
            !progress(static_cast<double>(answer.timeMs - fromMs) / span, result.rows)) {
            result.outcome = CsvExportResult::Outcome::Cancelled;
            return false;
        }
        return true;
    });
    // A failed write or a cancel has already ended the loop. Only a finished loop writes out the
    // rest.
    if (result.outcome == CsvExportResult::Outcome::Done && !handOn()) {
        result.outcome = CsvExportResult::Outcome::WriteFailed;
    }
    return result;
}
