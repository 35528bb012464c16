#include "csv_export.h"

#include <QIODevice>

#include "history_reader.h"

namespace {

// Text is handed to the device in pieces of about this size, and progress is reported
// once a piece.
constexpr qsizetype kPieceBytes = 256 * 1024;

class Output {
public:
    explicit Output(QIODevice& device) : device_(device) { buffer_.reserve(kPieceBytes + 4096); }

    QByteArray& buffer() { return buffer_; }
    bool Full() const { return buffer_.size() >= kPieceBytes; }
    // A short write is followed by another for the rest: the one that fails says why.
    bool Flush() {
        const char* next = buffer_.constData();
        qint64 left = buffer_.size();
        while (left > 0) {
            const qint64 written = device_.write(next, left);
            if (written <= 0) {
                return false;
            }
            next += written;
            left -= written;
        }
        buffer_.clear();
        return true;
    }
    QString error() const { return device_.errorString(); }

private:
    QIODevice& device_;
    QByteArray buffer_;
};

} // namespace

CsvExportResult ExportCsv(HistoryReader& reader, std::int64_t line, qint64 fromMs, qint64 toMs,
                          CsvRows& rows, QIODevice& out, const CsvExportProgress& progress) {
    CsvExportResult result;
    Output output(out);
    output.buffer() += rows.Heading();
    const double span = static_cast<double>(std::max<qint64>(toMs - fromMs, 1));
    reader.ForEachAnswer(line, fromMs, toMs, [&](const HistoryAnswer& answer) {
        rows.Append(output.buffer(), answer.timeMs, answer.block, [&answer](std::uint8_t reg) {
            return answer.registers.at(reg - FirstRegisterOf(answer.block));
        });
        ++result.rows;
        if (!output.Full()) {
            return true;
        }
        if (!output.Flush()) {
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
    if (result.outcome == CsvExportResult::Outcome::Done && !output.Flush()) {
        result.outcome = CsvExportResult::Outcome::WriteFailed;
    }
    if (result.outcome == CsvExportResult::Outcome::WriteFailed) {
        result.error = output.error();
    }
    return result;
}
