// The stored form of a summary: what goes in comes out, and bytes that are not a
// block's form are refused rather than read as numbers.
#include <gtest/gtest.h>

#include "history_summary.h"

namespace {

// All-zero and all-0xffff registers alternate 3600 times, so each register's low and high reach
// both ends of 16 bits and each sum grows to 1800 * 65535.
BlockSummary Extremes(std::uint8_t block) {
    BlockSummary summary;
    HistoryRegisters low{};
    HistoryRegisters high{};
    high.fill(0xffff);
    for (int i = 0; i < 3600; ++i) {
        summary.Take(block, i % 2 == 0 ? low : high);
    }
    return summary;
}

} // namespace

TEST(HistorySummary, EachBlockComesBackAsItWent) {
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        const BlockSummary summary = Extremes(block);
        // The count is handed to DecodeSummary beside the bytes, and what comes back must equal
        // the summary in every field.
        EXPECT_EQ(DecodeSummary(block, summary.count, EncodeSummary(block, summary)), summary)
            << int{block};
    }
}

TEST(HistorySummary, BytesNotInTheBlocksFormAreRefused) {
    const std::vector<std::uint8_t> whole = EncodeSummary(1, Extremes(1));
    std::vector<std::uint8_t> longer = whole;
    longer.push_back(0);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", {whole.begin(), whole.end() - 1}},
        {"a byte too many", longer},
        {"a value above 16 bits", {0x80, 0x80, 0x04}},
        {"a number that never ends", std::vector<std::uint8_t>(12, 0xff)},
    };
    // Each malformed input must throw std::invalid_argument for block 1 rather than yield a
    // summary.
    for (const auto& c : cases) {
        EXPECT_THROW(DecodeSummary(1, 1, c.bytes), std::invalid_argument) << c.name;
    }
}

TEST(HistorySummary, MergingTwoHalvesIsTakingTheWhole) {
    BlockSummary whole;
    BlockSummary first;
    BlockSummary second;
    for (std::uint16_t i = 0; i < 40; ++i) {
        HistoryRegisters values{};
        values.fill(static_cast<std::uint16_t>((i * 7919) % 1000));
        // Register 3 carries one bit at a time, so the merge of a bit register is checked
        // alongside the numeric ones; the 40 answers split 17 and 23.
        values[3] = static_cast<std::uint16_t>(1U << (i % 5)); // alarms, a bit register
        whole.Take(1, values);
        (i < 17 ? first : second).Take(1, values);
    }
    first.Merge(1, second);
    EXPECT_EQ(first, whole);
}
