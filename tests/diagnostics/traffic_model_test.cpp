/*
 * Checks the model that turns the line record's entries into rows of the traffic monitor. Rows
 * appear only when Pull is called, and each pull appends the entries logged since the previous
 * one, in order. The errors-only filter is rebuilt from the rows the model keeps, so switching it
 * off brings back every hidden row. The model holds at most LineRecord::kKeptEntries rows, and
 * Pull returns how many old rows made way. Clear empties the model, and rows already pulled stay
 * even when the record clears or drops its own entries.
 */
#include <gtest/gtest.h>

#include "line_script.h"
#include "traffic_model.h"

namespace {

// Reads a cell through the display role, so the tests compare the text the view shows.
QString Cell(const TrafficModel& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// `count` read requests, every third one refused (a failure).
void Requests(LineScript& s, int count, int fromMs = 0) {
    for (int i = 0; i < count; ++i) {
        // With i % 3 != 0 as the success flag, i = 0, 3, 6, ... fail. So 9 requests give 3
        // failures, sent at fromMs, fromMs + 3 and fromMs + 6.
        s.Send(fromMs + i, LineScript::Read(1, 0), i % 3 != 0);
    }
}

} // namespace

TEST(TrafficModel, AppendsWhatIsNewInOrder) {
    LineScript script;
    TrafficModel model(script.record);
    script.Send(1000, LineScript::Read(1, 0));
    EXPECT_EQ(model.rowCount(), 0) << "rows come with a pull, not with each entry";
    // Pull's result counts rows that made way for new ones, not rows added, so it is 0 while the
    // bound is far off.
    EXPECT_EQ(model.Pull(), 0);
    script.Deliver(1115, LineScript::Answer());
    model.Pull();
    // The request and its answer give two rows, in the order they were logged.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Cell(model, 0, TrafficModel::TimeColumn), "1000");
    EXPECT_EQ(Cell(model, 0, TrafficModel::DirectionColumn), "out");
    EXPECT_EQ(Cell(model, 0, TrafficModel::BytesColumn), "01 03 00 00 00 0A C5 CD");
    EXPECT_EQ(Cell(model, 1, TrafficModel::DirectionColumn), "in");
    EXPECT_EQ(Cell(model, 1, TrafficModel::MeaningColumn),
              "good answer, block 0, 115 ms: setpoint 0.01 %, stopped");
}

TEST(TrafficModel, ErrorsOnlyShowsFailuresAndRebuildsFromTheKeptLog) {
    LineScript script;
    TrafficModel model(script.record);
    Requests(script, 9);
    model.Pull();
    EXPECT_EQ(model.rowCount(), 9);
    model.SetErrorsOnly(true);
    // Of the 9 requests, those with i = 0, 3 and 6 were refused, which leaves 3 rows. The first of
    // them is the refusal at 0 ms.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(Cell(model, 0, TrafficModel::MeaningColumn).startsWith("not sent"));
    Requests(script, 3, 100);
    model.Pull();
    // The next 3 requests start again at i = 0, so only the one at 100 ms fails. The filter
    // applies to the new pull too: 3 + 1 = 4 rows.
    EXPECT_EQ(model.rowCount(), 4);
    model.SetErrorsOnly(false);
    // 9 + 3 rows return, so the filtered rows were kept, not discarded.
    EXPECT_EQ(model.rowCount(), 12);
}

TEST(TrafficModel, KeepsTheLast10000RowsAndSaysHowManyMadeWay) {
    LineScript script;
    TrafficModel model(script.record);
    const int kept = static_cast<int>(LineRecord::kKeptEntries);
    Requests(script, kept - 10);
    EXPECT_EQ(model.Pull(), 0);
    Requests(script, 50, 20000);
    // kept - 10 rows plus 50 new ones make kept + 40, so the 40 oldest rows go and Pull returns
    // 40.
    EXPECT_EQ(model.Pull(), 40);
    EXPECT_EQ(model.rowCount(), kept);
    // The last of the 50 requests was sent at 20000 + 49 ms.
    EXPECT_EQ(Cell(model, kept - 1, TrafficModel::TimeColumn), "20049");

    // More than the bound between two pulls: the newest, and every old row gone.
    Requests(script, kept + 500, 40000);
    // Only the newest kept entries of the burst remain in the record. Every one of the kept old
    // rows makes way, so Pull reports kept, not kept + 500.
    EXPECT_EQ(model.Pull(), kept);
    EXPECT_EQ(model.rowCount(), kept);
    // The first surviving row is the 501st entry of the burst, sent at 40000 + 500 ms.
    EXPECT_EQ(Cell(model, 0, TrafficModel::TimeColumn), QString::number(40000 + 500));
}

TEST(TrafficModel, ClearStartsFromTheNextEntry) {
    LineScript script;
    TrafficModel model(script.record);
    Requests(script, 5);
    model.Pull();
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    script.Send(100, LineScript::Read(1, 10));
    model.Pull();
    // Only the entry logged after Clear comes back. The five pulled before it are not pulled
    // again.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(Cell(model, 0, TrafficModel::TimeColumn), "100");
}

TEST(TrafficModel, RowsStayWhenTheRecordDropsOrClearsItsEntries) {
    LineScript script;
    TrafficModel model(script.record);
    script.Send(7, LineScript::Read(1, 20));
    model.Pull();
    script.record.clearLog();
    Requests(script, static_cast<int>(LineRecord::kKeptEntries) + 1, 100);
    // No Pull ran after clearLog and the kKeptEntries + 1 entries that followed it, so the model
    // still has the row it took at 7 ms, text unchanged.
    EXPECT_EQ(Cell(model, 0, TrafficModel::TimeColumn), "7");
    EXPECT_EQ(Cell(model, 0, TrafficModel::MeaningColumn),
              "read block 2 (registers 20-29) from address 1");
}
