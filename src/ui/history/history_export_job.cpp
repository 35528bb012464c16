#include "history_export_job.h"

#include <QMetaObject>
#include <QSaveFile>

#include "history_reader.h"
#include "history_text.h"

HistoryExportJob::HistoryExportJob(Order order, QObject* parent) : QObject(parent) {
    worker_ = std::thread([this, order = std::move(order)] {
        Run(order);
        done_ = true;
        QMetaObject::invokeMethod(this, &HistoryExportJob::finished, Qt::QueuedConnection);
    });
}

HistoryExportJob::~HistoryExportJob() {
    cancel_ = true;
    worker_.join();
}

// Only this thread touches the results until done_ is set.
void HistoryExportJob::Run(const Order& order) {
    QSaveFile file(order.file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome_ = CsvExportResult::Outcome::WriteFailed;
        error_ = file.errorString();
        return;
    }
    try {
        HistoryReader reader(order.store);
        const std::optional<std::int64_t> line =
            order.line ? reader.FindLine(*order.line) : reader.LatestLine();
        CsvRows rows(order.columns);
        const CsvExportResult result = ExportCsv(reader, line.value_or(0), order.fromMs, order.toMs,
                                                 rows, file, [this](double done, qint64) {
                                                     progress_ = done;
                                                     return !cancel_;
                                                 });
        outcome_ = result.outcome;
        rows_ = result.rows;
        error_ = result.error;
    } catch (const HistoryError& error) {
        outcome_ = CsvExportResult::Outcome::WriteFailed;
        error_ = HistoryText::Fault(error.fault(), QString::fromUtf8(error.what()),
                                    QString::fromStdString(order.store));
    } catch (const SqliteError& error) {
        outcome_ = CsvExportResult::Outcome::WriteFailed;
        error_ = HistoryText::Fault(ClassifySqlite(error).fault(), QString::fromUtf8(error.what()),
                                    QString::fromStdString(order.store));
    }
    if (outcome_ != CsvExportResult::Outcome::Done || !file.commit()) {
        if (outcome_ == CsvExportResult::Outcome::Done) {
            outcome_ = CsvExportResult::Outcome::WriteFailed;
            error_ = file.errorString();
        }
        file.cancelWriting();
    }
    progress_ = 1.0;
}
