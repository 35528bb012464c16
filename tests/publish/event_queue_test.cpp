// The events waiting for the broker: order, the cap of 10,000 with the oldest dropped and
// the count reported once, and what happens to events the broker had not acknowledged.
#include <gtest/gtest.h>

#include "event_queue.h"
#include "snapshot_fixture.h"

namespace {

PublishEvent Numbered(int n) {
    return PublishEvent{n, "test", "e" + std::to_string(n), {}, {}};
}

std::uint64_t SeqOf(const std::string& payload) {
    return static_cast<std::uint64_t>(ParseObject(payload)["seq"].toInteger());
}

} // namespace

TEST(EventQueue, HandsOutInOrderAndKeepsEachUntilAcknowledged) {
    EventQueue queue;
    for (int n = 1; n <= 3; ++n) {
        queue.Push(Numbered(n));
    }
    for (int mid = 1; mid <= 3; ++mid) {
        const auto next = queue.Next();
        ASSERT_TRUE(next);
        EXPECT_EQ(SeqOf(next->payload), static_cast<std::uint64_t>(mid));
        queue.Sent(next->seq, mid + 100);
    }
    EXPECT_FALSE(queue.Next());
    EXPECT_EQ(queue.size(), 3U);
    EXPECT_TRUE(queue.Acknowledged(102));
    EXPECT_FALSE(queue.Acknowledged(102));
    EXPECT_FALSE(queue.Acknowledged(999));
    EXPECT_EQ(queue.size(), 2U);

    // The connection drops: what it had is sent again, first, in order.
    queue.Push(Numbered(4));
    queue.ConnectionLost();
    std::vector<std::uint64_t> again;
    while (const auto next = queue.Next()) {
        again.push_back(SeqOf(next->payload));
    }
    EXPECT_EQ(again, (std::vector<std::uint64_t>{1, 3, 4}));
}

TEST(EventQueue, PastItsCapacityDropsTheOldestAndTellsTheNextEventOnce) {
    EventQueue queue(10);
    for (int n = 1; n <= 25; ++n) {
        queue.Push(Numbered(n));
    }
    EXPECT_EQ(queue.size(), 10U);
    EXPECT_EQ(queue.dropped(), 15U);
    const auto first = queue.Next();
    ASSERT_TRUE(first);
    const QJsonObject firstJson = ParseObject(first->payload);
    EXPECT_EQ(firstJson["seq"].toInt(), 16);
    EXPECT_EQ(firstJson["dropped"].toInt(), 15);
    queue.Sent(first->seq, 1);
    const auto second = queue.Next();
    ASSERT_TRUE(second);
    EXPECT_FALSE(ParseObject(second->payload).contains("dropped"));

    // Sent again after a lost connection, the first one still says what was dropped.
    queue.ConnectionLost();
    EXPECT_EQ(ParseObject(queue.Next()->payload)["dropped"].toInt(), 15);
}

TEST(EventQueue, AnEventTheBrokerRefusesIsGivenUpAndCounted) {
    EventQueue queue;
    queue.Push(Numbered(1));
    queue.Push(Numbered(2));
    queue.Sent(queue.Next()->seq, 1);
    const auto second = queue.Next();
    queue.GiveUp(second->seq);
    EXPECT_TRUE(queue.Acknowledged(1, true));
    EXPECT_EQ(queue.size(), 0U);
    EXPECT_EQ(queue.dropped(), 2U);
}
