// The trend window's export of the store on its own thread: the file is the command
// line's, whole, or it is not there at all.
#include <QBuffer>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "export_command.h"
#include "history_export_dialog.h"
#include "store_fixture.h"
#include "trend_csv.h"

namespace {

class HistoryExportJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HistoryWriter is a local, so it is destroyed when SetUp returns, before any job reads
        // the store.
        HistoryWriter writer(TestConfig(store_));
        writer.SetLine(kLine);
        for (int i = 0; i < 30'000; ++i) {
            // Answers one second apart with block cycling 0, 1, 2; the 30,000 rows expected below
            // show that all of them fall inside the exported range.
            writer.Record(Answer(kT0 + i * 1'000, static_cast<std::uint8_t>(i % 3), 3));
        }
    }
    // Every order covers kT0 to kT0 + kDayMs for kLine with TrendCsvColumns; only the target file
    // differs.
    HistoryExportJob::Order Order(const std::string& file) {
        return {store_, kLine, kT0, kT0 + kDayMs, QString::fromStdString(file), TrendCsvColumns()};
    }
    // done() is checked first because a job that finished before the spy was connected would never
    // emit again, and wait() would run out its 30 s.
    static void Wait(HistoryExportJob& job) {
        QSignalSpy finished(&job, &HistoryExportJob::finished);
        ASSERT_TRUE(job.done() || finished.wait(30'000));
    }

    ScratchDir dir_;
    std::string store_ = dir_ / "history.sqlite";
};

} // namespace

TEST_F(HistoryExportJobTest, TheFileIsTheCommandLinesExport) {
    HistoryExportJob job(Order(dir_ / "day.csv"));
    Wait(job);
    EXPECT_EQ(job.outcome(), CsvExportResult::Outcome::Done);
    EXPECT_EQ(job.rows(), 30'000);
    QBuffer out;
    QBuffer error;
    out.open(QIODevice::WriteOnly);
    error.open(QIODevice::WriteOnly);
    // The same range given as ISO text with milliseconds, so the command line gets the same
    // millisecond bounds as the job's order.
    const QStringList arguments{
        "m7-panel", "--export-history",
        "--from",   QDateTime::fromMSecsSinceEpoch(kT0).toString(Qt::ISODateWithMs),
        "--to",     QDateTime::fromMSecsSinceEpoch(kT0 + kDayMs).toString(Qt::ISODateWithMs)};
    ASSERT_EQ(
        RunHistoryExport(arguments, QString::fromStdString(store_), TrendCsvColumns(), out, error),
        0)
        << error.data().data();
    // The job's file must match the command line's standard output byte for byte.
    EXPECT_EQ(QByteArray::fromStdString(FileBytes(dir_ / "day.csv")), out.data());
}

TEST_F(HistoryExportJobTest, ACancelOrAFailureLeavesNoFile) {
    {
        HistoryExportJob job(Order(dir_ / "cancelled.csv"));
        // Cancelled straight after construction, before Wait, so the outcome is Cancelled rather
        // than Done.
        job.Cancel();
        Wait(job);
        EXPECT_EQ(job.outcome(), CsvExportResult::Outcome::Cancelled);
    }
    // A folder that does not exist gives WriteFailed, with a non-empty error text.
    HistoryExportJob job(Order(dir_ / "no/such/folder.csv"));
    Wait(job);
    EXPECT_EQ(job.outcome(), CsvExportResult::Outcome::WriteFailed);
    EXPECT_FALSE(job.error().isEmpty());
    // Only the store and files whose names begin with its name may remain; neither cancelled.csv
    // nor a partial folder.csv may be left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        EXPECT_TRUE(entry.path().filename().string().starts_with("history.sqlite"))
            << entry.path() << " left behind";
    }
}

TEST_F(HistoryExportJobTest, TheProgressDialogGoesWithTheJob) {
    QWidget window;
    // The progress dialog is created as a child of the window, which is how findChild finds it;
    // the QPointer becomes null once the dialog is deleted.
    HistoryExportJob* job = ExportHistoryCsv(&window, Order(dir_ / "dialog.csv"));
    QPointer<QProgressDialog> dialog = window.findChild<QProgressDialog*>();
    ASSERT_TRUE(dialog);
    Wait(*job);
    // Deferred deletes are flushed explicitly, with at most 50 rounds of 10 ms, so a dialog
    // removed with deleteLater is really gone before the check.
    for (int i = 0; i < 50 && dialog; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(10);
    }
    EXPECT_FALSE(dialog) << "closed and gone once the export is done";
    EXPECT_TRUE(std::filesystem::exists(dir_ / "dialog.csv"));
}
