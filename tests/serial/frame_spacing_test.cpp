// The writer keeps frames apart on the line: each hand-off gets its own time on the line
// and then the Modbus inter-frame silence before the next one goes out.
#include "comm_harness.h"
#include "line_writer.h"

#include <sys/ioctl.h>

namespace {

using Clock = PtyPair::Clock;
using std::chrono::microseconds;

// What the far end received, with bounds on when each byte arrived: after the last
// moment the master was seen empty before it (at first, quietSince, a moment when the
// line is known to carry nothing), and before the read that returned it.
struct TimedBytes {
    Bytes bytes;
    std::vector<Clock::time_point> notBefore;
    std::vector<Clock::time_point> notAfter;
};

TimedBytes ReadTimed(PtyPair& pty, Clock::time_point quietSince, std::size_t count,
                     std::chrono::milliseconds wait) {
    TimedBytes got;
    const auto deadline = Clock::now() + wait;
    auto emptyAt = quietSince;
    while (got.bytes.size() < count && Clock::now() < deadline) {
        const auto checked = Clock::now();
        int waiting = 0;
        ::ioctl(pty.masterFd(), FIONREAD, &waiting);
        if (waiting == 0) {
            emptyAt = checked;
            pollfd p{pty.masterFd(), POLLIN, 0};
            ::poll(&p, 1, 10);
            continue;
        }
        std::uint8_t chunk[4096];
        const ssize_t n = ::read(pty.masterFd(), chunk, sizeof chunk);
        const auto readAt = Clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            got.bytes.push_back(chunk[i]);
            got.notBefore.push_back(emptyAt);
            got.notAfter.push_back(readAt);
        }
    }
    return got;
}

} // namespace

TEST(LineTiming, CountsElevenBitsACharacterAndThreeAndAHalfForTheSilence) {
    const struct {
        quint32 baud;
        qint64 bytes;
        microseconds transmission;
        microseconds silence;
    } cases[] = {
        {1200, 8, microseconds(73334), microseconds(32084)},
        {9600, 8, microseconds(9167), microseconds(4011)},
        {19200, 8, microseconds(4584), microseconds(2006)},
        {38400, 8, microseconds(2292), microseconds(1750)},
        {115200, 25, microseconds(2388), microseconds(1750)},
        {9600, 0, microseconds(0), microseconds(4011)},
        {0, 8, microseconds(0), microseconds(1750)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TransmissionTime(c.bytes, c.baud), c.transmission) << c.baud << " baud";
        EXPECT_EQ(InterFrameSilence(c.baud), c.silence) << c.baud << " baud";
    }
}

// A pseudo-terminal passes bytes on at once whatever its rate: only the writer's own
// timing keeps the frames apart, and the far end sees exactly what it did.
TEST_F(CommOnPty, HandOffsQueuedBackToBackArriveSeparatedByTheSilence) {
    const struct {
        quint32 baud;
        microseconds frameAndSilence; // 8 characters and 3.5 more, 11 bits each
    } cases[] = {{1200, microseconds(105416)}, {9600, microseconds(13177)}};
    const Bytes first = Frame(8, 0x10);
    const Bytes second = Frame(8, 0x40);
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " baud");
        comm.setBaudRate(c.baud);
        comm.OpenPort();
        const auto quietSince = Clock::now();
        ASSERT_TRUE(comm.QueueWrite(first.data(), 8));
        ASSERT_TRUE(comm.QueueWrite(second.data(), 8));
        const TimedBytes got = ReadTimed(pty, quietSince, 16, 3s);
        ASSERT_EQ(got.bytes, both);
        // The widest the gap between the two first bytes can have been: a lower bound on
        // it, kept even when the reader here is late.
        EXPECT_GE(got.notAfter[8] - got.notBefore[0], c.frameAndSilence);
        comm.ClosePort();
    }
}

// 2000 bytes take 18 s at 1200 baud. QueueWrite does not wait for that, and the frame
// behind them is not due before the end of their time on the line: closing drops it.
TEST_F(CommOnPty, QueueWriteReturnsWhileTheLineIsBusy) {
    comm.setBaudRate(1200);
    comm.OpenPort();
    const Bytes block = Frame(2000);
    const Bytes frame = Frame(8, 0x80);
    EXPECT_TRUE(comm.QueueWrite(block.data(), 2000));
    EXPECT_TRUE(comm.QueueWrite(frame.data(), 8));
    EXPECT_EQ(pty.read(2000, 2s), block);
    Pump(300ms);
    comm.ClosePort();
    EXPECT_TRUE(pty.read(1, 300ms).empty()) << "sent before the block's time on the line";
}
