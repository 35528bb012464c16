// Answers and line changes handed to the writer, against the rows and summaries the
// store then holds.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace {

// Sets one register in a copy of registers and returns it. The index is reduced modulo
// kBlockRegisterCount before at(). Passing one With as the last argument of another sets two
// registers.
HistoryRegisters With(std::uint8_t reg, std::uint16_t value, HistoryRegisters registers = {}) {
    registers.at(reg % kBlockRegisterCount) = value;
    return registers;
}

// What one minute of one block should come to, for one quantity.
struct MinuteExpected {
    std::int64_t startMs;
    std::uint8_t block;
    std::uint32_t count; // 0: the block has no row for the minute
    Quantity quantity;
    // For a bit register, lo holds the bits set in every answer, hi the bits set in any, and sum
    // is 0: 0x0001, 0x0003 and 0x0002 give lo 0x0000 and hi 0x0003.
    std::uint16_t lo;
    std::uint16_t hi;
    std::uint64_t sum;
};

struct RowsCase {
    const char* name;
    std::vector<HistoryAnswer> answers;
    std::vector<MinuteExpected> minutes;
};

// Answer(time, block, seed) sets register i to seed * 10 + i. So seeds 1, 3, 2, 5, 4 give a first
// register of 10, 30, 20, 50, 40: lo 10, hi 50, sum 150. In the first case, 59 999 ms falls in
// minute kT0 and 60 000 ms in the next.
const std::vector<RowsCase>& Cases() {
    static const std::vector<RowsCase> cases{
        {"an answer a millisecond before the minute ends and one as it ends",
         {Answer(kT0 + 59'999, 0, 1), Answer(kT0 + 60'000, 0, 2)},
         {{kT0, 0, 1, regmap::kSetpoint, 10, 10, 10},
          {kT0 + 60'000, 0, 1, regmap::kSetpoint, 20, 20, 20}}},
        {"a gap inside a minute",
         {Answer(kT0, 2, 1), Answer(kT0 + 3'000, 2, 3), Answer(kT0 + 6'000, 2, 2),
          Answer(kT0 + 45'000, 2, 5), Answer(kT0 + 48'000, 2, 4)},
         {{kT0, 2, 5, regmap::kCurrentR, 10, 50, 150}}},
        {"a block that never answered",
         {Answer(kT0 + 1'000, 0, 7), Answer(kT0 + 3'000, 2, 8)},
         {{kT0, 0, 1, regmap::kSetpoint, 70, 70, 70},
          {kT0, 1, 0, regmap::kInput, 0, 0, 0},
          {kT0, 2, 1, regmap::kVoltage, 83, 83, 83}}},
        {"a bit register keeps whether each bit was ever clear and ever set",
         {{kT0, 1, With(13, 0x0001)},
          {kT0 + 3'000, 1, With(13, 0x0003)},
          {kT0 + 6'000, 1, With(13, 0x0002)},
          {kT0 + 60'000, 1, With(13, 0x0101)},
          {kT0 + 63'000, 1, With(13, 0x0101)}},
         {{kT0, 1, 3, regmap::kAlarms, 0x0000, 0x0003, 0},
          {kT0 + 60'000, 1, 2, regmap::kAlarms, 0x0101, 0x0101, 0}}},
        {"the values of a block each summarized",
         {{kT0, 1, With(10, 100, With(12, 30))},
          {kT0 + 3'000, 1, With(10, 50, With(12, 31))},
          {kT0 + 6'000, 1, With(10, 75, With(12, 29))}},
         {{kT0, 1, 3, regmap::kInput, 50, 100, 225},
          {kT0, 1, 3, regmap::kTemperature, 29, 31, 90},
          {kT0, 1, 3, regmap::kOutput, 0, 0, 0}}},
    };
    return cases;
}

class StoredRows : public ::testing::Test {
protected:
    ScratchDir dir_;
    std::string path_ = dir_ / "history.sqlite";
};

} // namespace

TEST_F(StoredRows, AnswersAndTheirMinutesAsHandedOver) {
    for (const RowsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each case starts with no store file, so rows from the case before cannot show up in its
        // minutes.
        std::filesystem::remove(path_);
        {
            // The writer's scope closes before the reader opens, and the stored answers must come
            // back equal to those handed over and in the same order.
            HistoryWriter writer(TestConfig(path_));
            writer.SetLine(kLine);
            for (const HistoryAnswer& answer : c.answers) {
                writer.Record(answer);
            }
        }
        EXPECT_EQ(StoredAnswers(path_, kLine), c.answers);
        HistoryReader reader(path_);
        const std::int64_t line = reader.FindLine(kLine).value();
        for (const MinuteExpected& m : c.minutes) {
            // A column exactly one minute wide must be drawn from minute rows; where the expected
            // count is 0 the block has no row, and its values are not compared.
            const HistoryColumns columns =
                reader.Columns(line, m.startMs, m.startMs + kMinuteMs, 1);
            ASSERT_EQ(columns.tier, HistoryTier::Minutes);
            const BlockSummary& summary = columns.blocks.at(m.block).at(0);
            EXPECT_EQ(summary.count, m.count) << m.quantity.key;
            if (m.count > 0) {
                EXPECT_EQ(summary.Of(m.quantity), (RegisterSummary{m.lo, m.hi, m.sum}))
                    << m.quantity.key;
            }
        }
    }
}

TEST_F(StoredRows, AnHourRollsUpItsMinutes) {
    {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        // Ninety minutes, with one answer of block 2 at five seconds past each minute and register
        // 23 at 2000 plus the minute: the first hour gets minutes 0 to 59, the second gets 60 to
        // 89.
        for (int minute = 0; minute < 90; ++minute) {
            writer.Record(HistoryAnswer{kT0 + minute * kMinuteMs + 5'000, 2,
                                        With(23, static_cast<std::uint16_t>(2000 + minute))});
        }
    }
    HistoryReader reader(path_);
    const HistoryColumns hours =
        reader.Columns(reader.FindLine(kLine).value(), kT0, kT0 + 2 * kHourMs, 2);
    ASSERT_EQ(hours.tier, HistoryTier::Hours);
    const BlockSummary& first = hours.blocks[2][0];
    const BlockSummary& second = hours.blocks[2][1];
    EXPECT_EQ(first.count, 60U);
    // The sum is 60 * 2000 + (0 + 1 + ... + 59) = 120 000 + 1770 = 121 770.
    EXPECT_EQ(first.Of(regmap::kVoltage), (RegisterSummary{2000, 2059, 60 * 2000 + 59 * 60 / 2}));
    EXPECT_EQ(second.count, 30U);
    EXPECT_EQ(second.Of(regmap::kVoltage).lo, 2060);
    EXPECT_EQ(second.Of(regmap::kVoltage).hi, 2089);
    // 121 770 over 60 answers is 2029.5, so Mean for this quantity gives the raw mean divided by
    // ten.
    EXPECT_DOUBLE_EQ(first.Mean(regmap::kVoltage), 202.95);
    // Block 0 never answered in this test, so its hour column counts nothing.
    EXPECT_EQ(hours.blocks[0][0].count, 0U);
}

TEST_F(StoredRows, LineChangesAndTwoLinesKeptApart) {
    const HistoryLine other{"/dev/ttyS1", 7};
    const std::vector<HistoryEvent> events{
        {kT0, LineChange::PortOpened, "/dev/ttyUSB0, 19200 baud, 8N1"},
        {kT0 + 1'000, LineChange::PollingOn, ""},
        {kT0 + 9'000, LineChange::DeviceLost, ""},
        {kT0 + 15'000, LineChange::PortReopened, "/dev/ttyUSB0, 19200 baud, 8N1"},
        {kT0 + 20'000, LineChange::PollingOff, ""},
        {kT0 + 21'000, LineChange::PortClosed, ""},
    };
    {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        // Two events go to kLine before the switch to the other line and the rest after switching
        // back; the reader must still give all six for kLine, in order.
        writer.Record(events[0]);
        writer.Record(events[1]);
        writer.Record(Answer(kT0 + 2'000, 0, 1));
        writer.SetLine(other);
        writer.Record(Answer(kT0 + 2'500, 1, 2));
        writer.SetLine(kLine);
        for (std::size_t i = 2; i < events.size(); ++i) {
            writer.Record(events[i]);
        }
    }
    HistoryReader reader(path_);
    std::vector<HistoryEvent> stored;
    reader.ForEachEvent(reader.FindLine(kLine).value(), INT64_MIN, INT64_MAX,
                        [&](const HistoryEvent& event) {
                            stored.push_back(event);
                            return true;
                        });
    EXPECT_EQ(stored, events);
    EXPECT_EQ(StoredAnswers(path_, kLine), std::vector<HistoryAnswer>{Answer(kT0 + 2'000, 0, 1)});
    EXPECT_EQ(StoredAnswers(path_, other), std::vector<HistoryAnswer>{Answer(kT0 + 2'500, 1, 2)});
    // Only one line has an answer in the window, because the other line's answer sits exactly at
    // the window's end, which is left out.
    EXPECT_EQ(reader.LinesWithAnswers(kT0, kT0 + 2'500).size(), 1U);
}

// After the system clock is set back, an answer can carry the time of one already kept.
TEST_F(StoredRows, AnAnswerAtATimeAlreadyTakenIsKeptAMillisecondLater) {
    {
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        writer.Record(Answer(kT0, 1, 1));
        // The first answer reaches the store before the same time and block come again, so the
        // clash is with a stored row.
        writer.Flush();
        writer.Record(Answer(kT0, 1, 2));
        // Block 2 at the same time is no clash. Only the repeated block 1 answer moves, to kT0 +
        // 1, and it reads back after both rows at kT0.
        writer.Record(Answer(kT0, 2, 3));
    }
    EXPECT_EQ(
        StoredAnswers(path_, kLine),
        (std::vector<HistoryAnswer>{Answer(kT0, 1, 1), Answer(kT0, 2, 3), Answer(kT0 + 1, 1, 2)}));
}
