#pragma once

// An export of the store to a CSV file for the trend window, on a thread of its own: rows
// streamed from the store through the panel's safe save (written beside the target and
// put in its place once whole; nothing is left by a failure or a cancel), its progress
// readable at any time, and `finished` on the GUI thread at the end.

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "csv_export.h"
#include "history_rows.h"

class HistoryExportJob : public QObject {
    Q_OBJECT
public:
    struct Order {
        std::string store;
        std::optional<HistoryLine> line; // none: the line that answered last
        qint64 fromMs = 0;
        qint64 toMs = 0; // not included
        QString file;
        std::vector<CsvColumn> columns;
    };

    explicit HistoryExportJob(Order order, QObject* parent = nullptr);
    // Cancels an export under way and waits for its thread.
    ~HistoryExportJob() override;

    void Cancel() { cancel_ = true; }
    // How far through the range, 0 to 1.
    double progress() const { return progress_; }
    bool done() const { return done_; }
    // Once done: what came of it, and when it failed the message that says which file
    // and why.
    CsvExportResult::Outcome outcome() const { return outcome_; }
    qint64 rows() const { return rows_; }
    QString error() const { return error_; }

signals:
    void finished();

private:
    void Run(const Order& order);

    std::atomic<bool> cancel_ = false;
    std::atomic<double> progress_ = 0.0;
    std::atomic<bool> done_ = false;
    CsvExportResult::Outcome outcome_ = CsvExportResult::Outcome::Done;
    qint64 rows_ = 0;
    QString error_;
    std::thread worker_;
};
