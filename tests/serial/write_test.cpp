#include "comm_harness.h"
#include "line_session.h"

#include <algorithm>
#include <array>

TEST_F(CommOnPty, WritesReachTheLineWholeAndInCallOrder) {
    // Fast enough for the 10000-byte hand-off to leave the line in a tenth of a second:
    // the writer gives each hand-off its time on the line before the next.
    comm.setBaudRate(921600);
    comm.OpenPort();
    // One buffer for every call, overwritten as soon as each call returns: the component
    // must have taken its own copy. The 10000-byte one overflows the pty and goes out in parts.
    std::array<quint8, 10000> buffer{};
    Bytes expected;
    for (const std::size_t length : {8u, 1u, 25u, 10000u, 300u, 8u, 2u}) {
        const Bytes frame = Frame(length, static_cast<std::uint8_t>(length));
        std::copy(frame.begin(), frame.end(), buffer.begin());
        EXPECT_TRUE(comm.QueueWrite(buffer.data(), static_cast<quint16>(length)));
        buffer.fill(0xEE);
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(pty.read(expected.size() + 1, 3s), expected);
    EXPECT_TRUE(WaitUntil([&] { return events.sendEmpties() > 0; }));
}

TEST_F(CommOnPty, QueueWriteRefusesWhatItCannotSend) {
    const Bytes frame = Frame(8);
    EXPECT_FALSE(comm.QueueWrite(frame.data(), 8)) << "port never opened";
    comm.OpenPort();
    EXPECT_FALSE(comm.QueueWrite(frame.data(), 0)) << "zero count";
    EXPECT_FALSE(comm.QueueWrite(nullptr, 8)) << "no bytes";
    comm.ClosePort();
    EXPECT_FALSE(comm.QueueWrite(frame.data(), 8)) << "port closed again";
    EXPECT_TRUE(pty.read(1, 300ms).empty());
}

TEST_F(CommOnPty, ClosingDiscardsOutputNotYetSent) {
    comm.OpenPort();
    // About twice what a pty buffers while its far end does not read.
    const Bytes big = Frame(65535);
    EXPECT_TRUE(comm.QueueWrite(big.data(), 65535));
    EXPECT_TRUE(comm.QueueWrite(big.data(), 65535));
    Pump(200ms);
    comm.ClosePort();
    EXPECT_LT(pty.read(2 * big.size(), 1s).size(), 2 * big.size());
}

// An event nobody listens to never leaves the I/O thread; one listened to after the
// opening is raised from then on.
TEST(TCommListeners, SendEmptyIsRaisedOnlyWhileSomeoneListens) {
    PtyPair pty;
    {
        LineSession session(NameOf(pty), LineSettings{}, 100, [] {});
        const Bytes frame = Frame(8);
        session.setWanted(IoEvent::Kind::SendEmpty, false);
        ASSERT_TRUE(session.write(frame));
        ASSERT_EQ(pty.read(8, 1s), frame);
        Pump(100ms);
        EXPECT_FALSE(session.takeEvent()) << "an event no one wants was queued";
        session.setWanted(IoEvent::Kind::SendEmpty, true);
        ASSERT_TRUE(session.write(frame));
        bool emptied = false;
        EXPECT_TRUE(WaitUntil([&] {
            const auto event = session.takeEvent();
            emptied = emptied || (event && event->kind == IoEvent::Kind::SendEmpty);
            return emptied;
        }));
    }
    TComm comm;
    comm.setCommName(NameOf(pty));
    comm.OpenPort();
    int empties = 0;
    const auto listener =
        QObject::connect(&comm, &TComm::OnSendDataEmpty, [&empties] { ++empties; });
    const Bytes frame = Frame(8);
    ASSERT_TRUE(comm.QueueWrite(frame.data(), 8));
    EXPECT_TRUE(WaitUntil([&] { return empties == 1; }));
    // Qt tells the component of both under its own lock, which must not be taken again.
    EXPECT_TRUE(QObject::disconnect(listener));
}
