// The trend window's questions to the store on their own thread.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "history_queries.h"
#include "store_fixture.h"

namespace {

// A second line, at another port and address, so a question about one line can be seen not to
// count the other's answers.
const HistoryLine kOther{"/dev/ttyS0", 2};

class HistoryQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store gets one answer on kOther at kT0, then on kLine a PortOpened event at kT0 +
        // 500 ms and 1,800 answers one second apart from kT0 + 1 s.
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kOther);
        writer.Record(Answer(kT0, 0, 9));
        writer.SetLine(kLine);
        writer.Record(HistoryEvent{kT0 + 500, LineChange::PortOpened, "19200 baud"});
        for (int i = 0; i < 3 * 600; ++i) {
            writer.Record(Answer(kT0 + 1'000 + i * 1'000, static_cast<std::uint8_t>(i % 3),
                                 static_cast<std::uint16_t>(i)));
            // After the 900th answer, at kT0 + 900,000 ms, a PortClosed event 500 ms later falls
            // between two answers.
            if (i == 899) {
                writer.Record(HistoryEvent{kT0 + 900'500, LineChange::PortClosed, ""});
            }
        }
    }

    ScratchDir dir_;
    std::string path_ = dir_ / "history.sqlite";
};

} // namespace

TEST_F(HistoryQueriesTest, AnEmptyOrMissingStoreGivesNothingOrItsReason) {
    ScratchDir empty;
    { HistoryWriter writer(TestConfig(empty / "history.sqlite")); }
    HistoryQueries queries;
    QSignalSpy answered(&queries, &HistoryQueries::answered);
    // With no line named and an empty store, the answer carries no error and zero columns.
    queries.Ask({empty / "history.sqlite", std::nullopt, kT0, kT0 + kDayMs, 100});
    ASSERT_TRUE(answered.wait(5'000));
    EXPECT_TRUE(queries.answer().error.isEmpty());
    EXPECT_EQ(queries.answer().columns.columns(), 0U) << "no line has answered";
    // A missing file is an error that names the path, not an empty answer.
    queries.Ask({empty / "none.sqlite", std::nullopt, kT0, kT0 + kDayMs, 100});
    ASSERT_TRUE(answered.wait(5'000));
    EXPECT_EQ(queries.answer().error.toStdString(),
              "There is no history store at " + (empty / "none.sqlite") + ".");
}

TEST_F(HistoryQueriesTest, TheLatestQuestionIsAnsweredAsTheReaderWould) {
    HistoryQueries queries;
    QSignalSpy answered(&queries, &HistoryQueries::answered);
    // Fifty questions asked back to back; only the answer to the last, with 50 columns, may
    // arrive.
    for (int columns = 1; columns <= 50; ++columns) {
        queries.Ask({path_, std::nullopt, kT0, kT0 + kHourMs, columns});
    }
    ASSERT_TRUE(answered.wait(5'000));
    // The extra 100 ms lets any late answer to a replaced question be counted before the count is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(answered.count(), 1) << "answers to replaced questions are not delivered";
    const HistoryQueries::Answer& answer = queries.answer();
    EXPECT_TRUE(answer.error.isEmpty());
    EXPECT_EQ(answer.question.columns, 50);
    // A HistoryReader is asked the same question on the same store, so the threaded answer must
    // equal the reader's blocks.
    HistoryReader reader(path_);
    const HistoryColumns expected =
        reader.Columns(reader.FindLine(kLine).value(), kT0, kT0 + kHourMs, 50);
    EXPECT_EQ(answer.columns.blocks, expected.blocks);
    EXPECT_EQ(answer.columns.tier, HistoryTier::Minutes);

    // For kOther over one minute in one column, its single answer at kT0 gives a count of 1 in the
    // first cell.
    queries.Ask({path_, kOther, kT0, kT0 + kMinuteMs, 1});
    ASSERT_TRUE(answered.wait(5'000));
    EXPECT_EQ(queries.answer().columns.blocks[0][0].count, 1U);
}
