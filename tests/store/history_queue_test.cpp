#include <gtest/gtest.h>

#include "history_queue.h"

namespace {

HistoryAnswer AnswerAt(std::int64_t timeMs) {
    HistoryAnswer answer;
    answer.timeMs = timeMs;
    return answer;
}

} // namespace

// What the writer has taken and not yet written still fills the queue: between taking and
// writing, the count of waiting rows neither drops nor lets more in than the capacity.
TEST(HistoryQueueTest, TakenRowsCountUntilWritten) {
    HistoryQueue queue(3);
    EXPECT_TRUE(queue.Push(HistoryLine{}));
    EXPECT_TRUE(queue.Push(AnswerAt(1)));
    EXPECT_TRUE(queue.Push(HistoryEvent{}));

    EXPECT_EQ(queue.Take().size(), 3U);
    EXPECT_EQ(queue.Waiting(), 2U);
    EXPECT_TRUE(queue.Push(AnswerAt(2)));
    EXPECT_FALSE(queue.Push(AnswerAt(3)));
    EXPECT_TRUE(queue.Push(HistoryLine{}));
    EXPECT_EQ(queue.Waiting(), 3U);
    EXPECT_EQ(queue.Lost(), 1U);

    queue.SetHeld(0);
    EXPECT_EQ(queue.Waiting(), 1U);
    EXPECT_EQ(queue.Take().size(), 2U);
    EXPECT_EQ(queue.Waiting(), 1U);
}
