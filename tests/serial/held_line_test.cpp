// The line never holds the window's thread, and closing returns whatever the I/O threads are
// blocked in. Each call that could hang runs under a hang guard, which fails the test
// instead of holding up the run.
#include "comm_harness.h"
#include "hang_guard.h"
#include "held_line_port.h"
#include "line_session.h"

namespace {

// A session whose writer is held in the driver's drain before its first frame.
class HeldDrain : public ::testing::Test {
protected:
    void SetUp() override {
        auto held = std::make_unique<HeldLinePort>(writes);
        port = held.get();
        session = std::make_unique<LineSession>(std::move(held), LineSettings{}, [] {});
        ASSERT_TRUE(session->write(Frame(8)));
        ASSERT_TRUE(port->WaitForHeldDrain(2s));
    }
    void TearDown() override {
        const HangGuard guard("closing while the drain is held");
        session.reset();
    }

    std::atomic<int> writes{0};
    HeldLinePort* port = nullptr;
    std::unique_ptr<LineSession> session;
};

TEST_F(HeldDrain, QueueingAFrameReturnsAtOnce) {
    const HangGuard guard("queueing a frame while the drain is held");
    EXPECT_TRUE(session->write(Frame(8, 0x40)));
    EXPECT_TRUE(session->write(Frame(8, 0x80)));
}

// Closing discards the frames still queued: none goes out once the drain lets go.
TEST_F(HeldDrain, ClosingReturnsAndSendsNothingMore) {
    {
        const HangGuard guard("queueing a frame while the drain is held");
        ASSERT_TRUE(session->write(Frame(8, 0x40)));
    }
    {
        const HangGuard guard("closing while the drain is held");
        session.reset();
    }
    EXPECT_EQ(writes, 0);
}

} // namespace
