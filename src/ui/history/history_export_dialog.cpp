/*
 * Starts a HistoryExportJob and ties it to a window-modal progress dialog that owns it. A 100 ms
 * timer copies the job's progress into the dialog, and Cancel reaches the job's Cancel. On
 * finished, a failed write shows a warning, then the dialog is deleted and takes the job with it.
 */
#include "history_export_dialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace {

// The bar's resolution: a progress of 0.4567 shows as 456 of 1000.
constexpr int kSteps = 1000;

} // namespace

HistoryExportJob* ExportHistoryCsv(QWidget* parent, HistoryExportJob::Order order) {
    const QString file = order.file;
    auto* dialog = new QProgressDialog(
        QCoreApplication::translate("HistoryExport", "Exporting %1…").arg(file),
        QCoreApplication::translate("HistoryExport", "Cancel"), 0, kSteps, parent);
    dialog->setWindowTitle(QCoreApplication::translate("HistoryExport", "Export CSV"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(500);
    // Without these, the dialog would close or reset itself on reaching its maximum before
    // finished has run.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    auto* job = new HistoryExportJob(std::move(order), dialog);
    auto* timer = new QTimer(dialog);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, job] {
        dialog->setValue(static_cast<int>(job->progress() * kSteps));
    });
    timer->start(100);
    QObject::connect(dialog, &QProgressDialog::canceled, job, &HistoryExportJob::Cancel);
    QObject::connect(job, &HistoryExportJob::finished, dialog, [dialog, job, parent] {
        // A cancelled or completed export shows no message.
        if (job->outcome() == CsvExportResult::Outcome::WriteFailed) {
            QMessageBox::warning(parent, QCoreApplication::translate("HistoryExport", "Export CSV"),
                                 job->error());
        }
        dialog->deleteLater();
    });
    return job;
}
