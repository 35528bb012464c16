// The line as a pty reader sees it with and without a USB-serial adapter in it.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim_process.h"
#include "sim_test_util.h"

namespace {

constexpr int kAnswers = 5; // the adapter's timer meets each answer at a different point

struct Reads {
    std::size_t mostPieces = 0;
    std::size_t largestPiece = 0;
};

// Polls `count` registers kAnswers times; every answer must arrive whole and intact.
Reads ReadsPerAnswer(const std::vector<std::string>& args, std::uint16_t count,
                     std::chrono::milliseconds quiet) {
    SimProcess sim(args);
    RawMaster master(sim.Path());
    Reads reads;
    for (int i = 0; i < kAnswers; ++i) {
        master.Send(ReadRequest(1, 0, count));
        const std::vector<Piece> pieces = master.Collect(1s, quiet);
        const Frame answer = Joined(pieces);
        EXPECT_EQ(answer.size(), 5u + 2u * count);
        EXPECT_TRUE(CrcHolds(answer));
        reads.mostPieces = std::max(reads.mostPieces, pieces.size());
        for (const Piece& piece : pieces) {
            reads.largestPiece = std::max(reads.largestPiece, piece.bytes.size());
        }
    }
    return reads;
}

TEST(SimAdapter, LatencyTimerGathersAnAnswerIntoOneOrTwoReads) {
    // 25 bytes take 13 ms at 19200 baud: a paced line hands them over a few at a time,
    // an adapter's 16 ms timer runs out at most twice while they arrive.
    const Reads paced = ReadsPerAnswer({}, 10, 100ms);
    EXPECT_GE(paced.mostPieces, 6u);
    const Reads adapter = ReadsPerAnswer({"--latency-timer", "16"}, 10, 100ms);
    EXPECT_GE(adapter.mostPieces, 1u);
    EXPECT_LE(adapter.mostPieces, 2u);
}

TEST(SimAdapter, FullBufferGoesBeforeTheTimer) {
    // A 65-byte answer against a 255 ms timer: the adapter never holds more than 62.
    const Reads adapter = ReadsPerAnswer({"--latency-timer", "255"}, 30, 400ms);
    EXPECT_LE(adapter.largestPiece, 62u);
    EXPECT_GE(adapter.mostPieces, 2u);
}

} // namespace
