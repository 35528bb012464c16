/*
 * Runs one export on a worker thread that the constructor starts. Run opens a reader on the store,
 * picks the ordered line or the latest one, and streams CSV rows into the sink that SaveFile
 * passes in, updating progress_ and checking cancel_ on each callback. The destructor cancels and
 * joins, so deleting the job blocks until the thread has stopped.
 */
#include "history_export_job.h"

#include <QMetaObject>

#include "file_save.h"
#include "history_reader.h"
#include "history_text.h"

HistoryExportJob::HistoryExportJob(Order order, QObject* parent) : QObject(parent) {
    // The order is moved into the thread, which then holds its only copy.
    worker_ = std::thread([this, order = std::move(order)] {
        Run(order);
        done_ = true;
        // Queued, so finished is emitted on the job's own thread, after done_ is set.
        QMetaObject::invokeMethod(this, &HistoryExportJob::finished, Qt::QueuedConnection);
    });
}

HistoryExportJob::~HistoryExportJob() {
    // With cancel_ set, the progress callback returns false and the export stops early; join then
    // waits for it.
    cancel_ = true;
    worker_.join();
}

// Only this thread touches the results until done_ is set. A store that cannot be read
// ends the writing with its reason, and the file is left as it was.
void HistoryExportJob::Run(const Order& order) {
    const auto write = [&](SaveSink& sink) {
        try {
            HistoryReader reader(order.store);
            const std::optional<std::int64_t> line =
                order.line ? reader.FindLine(*order.line) : reader.LatestLine();
            CsvRows rows(order.columns);
            const CsvExportResult result = ExportCsv(
                reader, line.value_or(0), order.fromMs, order.toMs, rows,
                [&sink](QByteArrayView bytes) { return sink.Write(bytes); },
                [this](double done, qint64) {
                    progress_ = done;
                    // Returning false here is how a cancel reaches ExportCsv.
                    return !cancel_;
                });
            outcome_ = result.outcome;
            rows_ = result.rows;
        } catch (const HistoryError& error) {
            sink.Fail(HistoryText::Fault(error.fault(), QString::fromUtf8(error.what()),
                                         QString::fromStdString(order.store)));
            outcome_ = CsvExportResult::Outcome::WriteFailed;
        } catch (const SqliteError& error) {
            sink.Fail(HistoryText::Fault(ClassifySqlite(error).fault(),
                                         QString::fromUtf8(error.what()),
                                         QString::fromStdString(order.store)));
            outcome_ = CsvExportResult::Outcome::WriteFailed;
        }
        // Only a finished export tells SaveFile that the write succeeded.
        return outcome_ == CsvExportResult::Outcome::Done;
    };
    QString error;
    // A cancel is not turned into a failure, and error_ stays empty for it.
    if (!SaveFile(order.file, write, error) && outcome_ != CsvExportResult::Outcome::Cancelled) {
        outcome_ = CsvExportResult::Outcome::WriteFailed;
        error_ = error;
    }
    // Full progress even after a failure or a cancel, so the bar ends at its end.
    progress_ = 1.0;
}
