// The line never holds the window's thread, and closing returns whatever the I/O threads are
// blocked in. Each call that could hang runs under a hang guard, which fails the test
// instead of holding up the run.
#include "comm_harness.h"
#include "hang_guard.h"
#include "held_line_port.h"
#include "line_session.h"

#include <csignal>
#include <optional>
#include <pthread.h>
#include <sys/ioctl.h>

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

// A signal blocked in this thread, as a program may block the one the port wakes its
// threads with for reasons of its own; threads started meanwhile inherit the mask.
class SignalBlocked {
public:
    explicit SignalBlocked(int signal) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalBlocked(const SignalBlocked&) = delete;
    SignalBlocked& operator=(const SignalBlocked&) = delete;

private:
    sigset_t before_{};
};

// Bytes the far end has not read.
int Unread(const PtyPair& pty) {
    int count = 0;
    ::ioctl(pty.masterFd(), FIONREAD, &count);
    return count;
}

// Fills the output buffer of a line whose far end reads nothing, until the writer is left
// blocked in the driver; QueueWrite returns all the same.
void FillOutputBuffer(TComm& comm, PtyPair& pty) {
    const Bytes big = Frame(65535);
    for (int i = 0; i < 2; ++i) {
        const HangGuard guard("queueing a frame while the output buffer is full");
        ASSERT_TRUE(comm.QueueWrite(big.data(), 65535));
    }
    int before = -1;
    ASSERT_TRUE(WaitUntil([&] {
        const int now = Unread(pty);
        return now > 0 && std::exchange(before, now) == now;
    }));
}

} // namespace

// The SIGURG the Linux port wakes its threads with, blocked where the port is opened.
TEST(TCommClose, ReturnsWhateverTheThreadsAreBlockedIn) {
    const struct {
        const char* what;
        std::function<void(TComm&, PtyPair&)> block;
    } cases[] = {
        {"a read waiting for input", [](TComm&, PtyPair&) {}},
        {"a write the full output buffer holds", FillOutputBuffer},
    };
    for (const bool wakeBlocked : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) +
                                     (wakeBlocked ? ", SIGURG blocked in the opener's thread" : "");
            SCOPED_TRACE(what);
            PtyPair pty;
            std::optional<SignalBlocked> blocked;
            if (wakeBlocked) {
                blocked.emplace(SIGURG);
            }
            TComm comm;
            comm.setCommName(NameOf(pty));
            comm.OpenPort();
            c.block(comm, pty);
            {
                const HangGuard guard("closing with " + what);
                comm.ClosePort();
            }
            TComm next;
            next.setCommName(NameOf(pty));
            EXPECT_NO_THROW(next.OpenPort()) << "the device is still held";
        }
    }
}
