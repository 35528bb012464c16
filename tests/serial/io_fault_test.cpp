// A fault on an I/O thread ends that opening the way a lost device does, and never
// reaches the application's handler from there (widgets belong to the GUI thread).
#include "comm_harness.h"
#include "io_guard.h"
#include "line_session.h"

#include <atomic>
#include <stdexcept>

TEST(RunGuarded, AFaultCallsTheFaultHandlerOnceAndGoesNoFurther) {
    const struct {
        const char* what;
        std::function<void()> body;
        int faults;
    } cases[] = {
        {"no fault", [] {}, 0},
        {"a standard exception", [] { throw std::runtime_error("planted fault"); }, 1},
        {"anything else", [] { throw 42; }, 1},
    };
    for (const auto& c : cases) {
        int faults = 0;
        EXPECT_NO_THROW(RunGuarded(c.body, [&faults] { ++faults; })) << c.what;
        EXPECT_EQ(faults, c.faults) << c.what;
    }
}

// The bell throws on the reader thread the first time it rings, for the first bytes read.
TEST(LineSessionFault, AFaultOnTheReaderEndsTheOpeningAsALossAndReleasesTheDevice) {
    PtyPair pty;
    std::atomic<int> rings{0};
    {
        LineSession session(NameOf(pty), LineSettings{}, 100, [&rings] {
            if (rings++ == 0) {
                throw std::runtime_error("planted fault");
            }
        });
        pty.write(Frame(5));
        ASSERT_TRUE(WaitUntil([&] { return rings >= 2; }, 2s));
        const auto first = session.takeEvent();
        const auto second = session.takeEvent();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->kind, IoEvent::Kind::Received);
        EXPECT_EQ(second->kind, IoEvent::Kind::Lost);
        // The reader has ended: more bytes bring nothing.
        pty.write(Frame(5));
        Pump(300ms);
        EXPECT_FALSE(session.takeEvent());
    }
    TComm next;
    next.setCommName(NameOf(pty));
    EXPECT_NO_THROW(next.OpenPort()) << "the device is still held";
}
