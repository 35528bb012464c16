// The trend window's questions to the store on their own thread, and the store's last
// hours handed back to the trend samples after a restart.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "history_queries.h"
#include "recent_history.h"
#include "store_fixture.h"
#include "trend_samples.h"

namespace {

const HistoryLine kOther{"/dev/ttyS0", 2};

class HistoryQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kOther);
        writer.Record(Answer(kT0, 0, 9));
        writer.SetLine(kLine);
        writer.Record(HistoryEvent{kT0 + 500, LineChange::PortOpened, "19200 baud"});
        for (int i = 0; i < 3 * 600; ++i) {
            writer.Record(Answer(kT0 + 1'000 + i * 1'000, static_cast<std::uint8_t>(i % 3),
                                 static_cast<std::uint16_t>(i)));
            if (i == 899) {
                writer.Record(HistoryEvent{kT0 + 900'500, LineChange::PortClosed, ""});
            }
        }
    }

    ScratchDir dir_;
    std::string path_ = dir_ / "history.sqlite";
};

// Takes what the panel hands its listeners, in order.
struct Heard : PanelListener {
    std::vector<std::string> heard;
    const PanelClock* clock = nullptr;
    void Answer(const BlockAnswer& answer) override {
        heard.push_back("answer " + std::to_string(clock->WallMs(answer.time)));
    }
    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override {
        heard.push_back("change " + std::string(LineChangeName(change)) + " " +
                        std::to_string(clock->WallMs(time)) + " " + std::string(detail));
    }
};

} // namespace

TEST_F(HistoryQueriesTest, TheLastHoursOfTheLineThatAnsweredLastComeBackInOrder) {
    const RecentHistory recent = ReadRecentHistory(path_, kT0, kT0 + 4'000);
    PanelClock clock([] { return FromSteadyMs(5'000); }, [] { return kT0 + 10'000; });
    Heard heard;
    heard.clock = &clock;
    ReplayRecentHistory(recent, clock, heard);
    EXPECT_EQ(heard.heard,
              (std::vector<std::string>{
                  "change port-opened " + std::to_string(kT0 + 500) + " 19200 baud",
                  "answer " + std::to_string(kT0 + 1'000), "answer " + std::to_string(kT0 + 2'000),
                  "answer " + std::to_string(kT0 + 3'000)}));

    TrendSamples samples;
    ReplayRecentHistory(ReadRecentHistory(path_, kT0, kT0 + kHourMs), clock, samples);
    EXPECT_EQ(samples.Block(0).size(), 600U);
    const std::size_t afterClose =
        samples.Block(0).FirstAtOrAfter(SteadyMs(clock.FromWallMs(kT0 + 900'500)));
    EXPECT_TRUE(samples.Block(0).StartsSegmentAt(afterClose)) << "the port closed: a break";
    EXPECT_FALSE(samples.Block(0).StartsSegmentAt(afterClose - 1));
}

TEST_F(HistoryQueriesTest, AnEmptyOrMissingStoreGivesNothingOrItsReason) {
    ScratchDir empty;
    { HistoryWriter writer(TestConfig(empty / "history.sqlite")); }
    EXPECT_TRUE(ReadRecentHistory(empty / "history.sqlite", kT0, kT0 + kDayMs).answers.empty());
    EXPECT_THROW(ReadRecentHistory(empty / "none.sqlite", kT0, kT0 + kDayMs), HistoryError);

    HistoryQueries queries;
    QSignalSpy answered(&queries, &HistoryQueries::answered);
    queries.Ask({empty / "none.sqlite", std::nullopt, kT0, kT0 + kDayMs, 100});
    ASSERT_TRUE(answered.wait(5'000));
    EXPECT_EQ(queries.answer().error.toStdString(),
              "There is no history store at " + (empty / "none.sqlite") + ".");
}

TEST_F(HistoryQueriesTest, TheLatestQuestionIsAnsweredAsTheReaderWould) {
    HistoryQueries queries;
    QSignalSpy answered(&queries, &HistoryQueries::answered);
    for (int columns = 1; columns <= 50; ++columns) {
        queries.Ask({path_, std::nullopt, kT0, kT0 + kHourMs, columns});
    }
    ASSERT_TRUE(answered.wait(5'000));
    QTest::qWait(100);
    EXPECT_EQ(answered.count(), 1) << "answers to replaced questions are not delivered";
    const HistoryQueries::Answer& answer = queries.answer();
    EXPECT_TRUE(answer.error.isEmpty());
    EXPECT_EQ(answer.question.columns, 50);
    HistoryReader reader(path_);
    const HistoryColumns expected =
        reader.Columns(reader.FindLine(kLine).value(), kT0, kT0 + kHourMs, 50);
    EXPECT_EQ(answer.columns.blocks, expected.blocks);
    EXPECT_EQ(answer.columns.tier, HistoryTier::Minutes);

    queries.Ask({path_, kOther, kT0, kT0 + kMinuteMs, 1});
    ASSERT_TRUE(answered.wait(5'000));
    EXPECT_EQ(queries.answer().columns.blocks[0][0].count, 1U);
}
