/*
 * Tests how bytes written at the far end of a pty reach the port's deliveries. Silence longer than
 * the read interval ends a read, and so does reaching 4096 bytes. Nothing read before a close is
 * delivered after it, and null bytes are dropped only when asked. Each table-driven case opens the
 * fixture's port, writes, pumps events and closes again, so the cases share one port and one
 * listener set.
 */
#include "comm_harness.h"

#include <thread>

namespace {

// Cuts bytes into consecutive pieces of `piece` bytes, the last one shorter when the size is not a
// multiple. For example, 8 bytes by 2 give four pieces, which is why the wide-gap cases expect
// four deliveries.
std::vector<Bytes> Split(const Bytes& bytes, std::size_t piece) {
    std::vector<Bytes> pieces;
    for (std::size_t i = 0; i < bytes.size(); i += piece) {
        pieces.emplace_back(bytes.begin() + i, bytes.begin() + std::min(i + piece, bytes.size()));
    }
    return pieces;
}

} // namespace

TEST_F(CommOnPty, AFrameArrivesAsOneDelivery) {
    comm.OpenPort();
    pty.write(Frame(8));
    settle();
    EXPECT_EQ(events.deliveries(), std::vector<Bytes>{Frame(8)});
}

TEST_F(CommOnPty, SilenceLongerThanTheIntervalEndsARead) {
    const struct {
        const char* name;
        quint32 intervalAtOpen;
        quint32 intervalWhileOpen;
        std::chrono::milliseconds gap;
        std::size_t deliveries;
    } cases[] = {
        {"gaps well under 100 ms", 100, 100, 10ms, 1},
        {"gaps well over 100 ms", 100, 100, 300ms, 4},
        {"interval raised while open", 100, 600, 300ms, 1},
        // Intervals VTIME cannot express are timed by the reader.
        {"gaps well under 150 ms", 150, 150, 10ms, 1},
        {"gaps well over 150 ms", 150, 150, 300ms, 4},
        {"kernel-timed at opening, reader-timed while open", 100, 450, 200ms, 1},
        {"reader-timed at opening, kernel-timed while open", 450, 100, 200ms, 4},
        {"no interval: each piece as it comes", 0, 0, 100ms, 4},
    };
    // The interval is changed after opening, so these cases check that a change reaches a reader
    // already running.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        comm.setReadIntervalTimeout(c.intervalAtOpen);
        comm.OpenPort();
        comm.setReadIntervalTimeout(c.intervalWhileOpen);
        // Made after opening and per case, so it counts only this case's deliveries.
        CommEvents got(comm);
        const Bytes sent = Frame(8);
        // The far end writes on its own thread so its gaps fall while this thread waits and pumps
        // events.
        std::thread farEnd([&] { pty.writeWithGaps(Split(sent, 2), c.gap); });
        WaitUntil([&] { return got.received().size() == sent.size(); }, 5s);
        farEnd.join();
        // Pumping for the interval plus 300 ms lets a read still waiting out its silence end and
        // deliver before counting; at 600 ms it pumps 900 ms.
        Pump(std::chrono::milliseconds(c.intervalWhileOpen + 300));
        EXPECT_EQ(got.deliveries().size(), c.deliveries);
        EXPECT_EQ(got.received(), sent);
        comm.ClosePort();
    }
}

TEST_F(CommOnPty, AReadEndsAt4096Bytes) {
    comm.OpenPort();
    const Bytes sent = Frame(5000);
    pty.write(sent);
    WaitUntil([&] { return events.received().size() == sent.size(); });
    Pump(300ms);
    // 5000 bytes read at most 4096 at a time give 4096 then 5000 - 4096 = 904.
    ASSERT_EQ(events.deliveries().size(), 2u);
    EXPECT_EQ(events.deliveries()[0].size(), 4096u);
    EXPECT_EQ(events.deliveries()[1].size(), 904u);
    EXPECT_EQ(events.received(), sent);
}

TEST_F(CommOnPty, NothingReadBeforeAClosingIsDeliveredAfterIt) {
    const struct {
        const char* name;
        std::function<void()> beforeClose;
    } cases[] = {
        {"read still gathering bytes", [] { Pump(30ms); }},
        // The GUI thread is busy while the read completes, so its delivery is queued.
        {"read completed, delivery queued", [] { std::this_thread::sleep_for(300ms); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        comm.OpenPort();
        CommEvents got(comm);
        pty.write(Frame(8));
        c.beforeClose();
        comm.ClosePort();
        // Pumping after the close gives any queued delivery time to run, so an empty list shows it
        // was dropped rather than not yet run.
        Pump(400ms);
        EXPECT_TRUE(got.deliveries().empty());

        // Reopening shows a discarded read leaves the port able to receive: only the new 5-byte
        // frame is delivered.
        comm.OpenPort();
        pty.write(Frame(5, 0x60));
        WaitUntil([&] { return !got.deliveries().empty(); });
        Pump(300ms);
        EXPECT_EQ(got.deliveries(), std::vector<Bytes>{Frame(5, 0x60)});
        comm.ClosePort();
    }
}

TEST_F(CommOnPty, NullBytesPassUnlessIgnored) {
    // Nulls are mixed with 0x11, 0x13, 0x0d and 0x0a so the ignore case shows that only 0x00 is
    // removed.
    const Bytes sent{0x01, 0x00, 0x02, 0x00, 0x00, 0x11, 0x13, 0x0d, 0x0a, 0x03, 0x04, 0xff};
    const struct {
        bool ignore;
        Bytes want;
    } cases[] = {
        {false, sent},
        {true, {0x01, 0x02, 0x11, 0x13, 0x0d, 0x0a, 0x03, 0x04, 0xff}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ignore ? "ignored" : "passed");
        comm.setIgnoreNullChar(c.ignore);
        comm.OpenPort();
        CommEvents got(comm);
        pty.write(sent);
        WaitUntil([&] { return !got.deliveries().empty(); });
        Pump(300ms);
        EXPECT_EQ(got.deliveries(), std::vector<Bytes>{c.want});
        comm.ClosePort();
    }
}

TEST_F(CommOnPty, AReadOfIgnoredBytesOnlyDeliversNothing) {
    comm.setIgnoreNullChar(true);
    comm.OpenPort();
    pty.write(Bytes(6, 0x00));
    // The 400 ms lets the all-null read end on silence before the frame is written, so the frame
    // is a read of its own and the first must deliver nothing.
    Pump(400ms);
    pty.write(Frame(3));
    settle();
    EXPECT_EQ(events.deliveries(), std::vector<Bytes>{Frame(3)});
}
