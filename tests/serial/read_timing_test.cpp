// The read interval as the kernel times it (VMIN/VTIME in tenths of a second) or, where
// it cannot, as the reader times it; and closing while the I/O threads are blocked.
#include "comm_harness.h"
#include "read_timing.h"

#include <thread>

TEST(ReadTimingFor, TenthsUpTo255GoToTheKernelAnythingElseToTheReader) {
    const struct {
        std::uint32_t intervalMs;
        cc_t min;
        cc_t time;
        bool kernelTimed;
    } cases[] = {
        {0, 1, 0, true},      {100, 64, 1, true}, {2500, 64, 25, true}, {25500, 64, 255, true},
        {25600, 1, 0, false}, {150, 1, 0, false}, {50, 1, 0, false},    {UINT32_MAX, 1, 0, false},
    };
    for (const auto& c : cases) {
        const ReadTiming timing = ReadTimingFor(c.intervalMs);
        EXPECT_EQ(timing.min, c.min) << c.intervalMs;
        EXPECT_EQ(timing.time, c.time) << c.intervalMs;
        EXPECT_EQ(timing.kernelTimed, c.kernelTimed) << c.intervalMs;
    }
}

TEST(ReadTimingFor, OnlyAKernelTimedReadShortOfVminAndOfItsRoomEndedOnTheSilence) {
    const struct {
        std::uint32_t intervalMs;
        std::size_t count;
        std::size_t room;
        bool silent;
    } cases[] = {
        {100, 25, 4096, true},    {100, 63, 4096, true}, {100, 64, 4096, false},
        {100, 2000, 4096, false}, {100, 10, 10, false},  {0, 300, 4096, true},
        {150, 25, 4096, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadTimingFor(c.intervalMs).endedOnSilence(c.count, c.room), c.silent)
            << c.intervalMs << " ms, " << c.count << " of " << c.room;
    }
}

// The timing stays on the line through every later change of settings.
TEST_F(CommOnPty, TheLineCarriesTheReadIntervalFromOpeningOn) {
    const auto expectTiming = [&](cc_t min, cc_t time, const char* when) {
        const termios line = pty.lineSettings();
        EXPECT_EQ(line.c_cc[VMIN], min) << when;
        EXPECT_EQ(line.c_cc[VTIME], time) << when;
    };
    comm.setReadIntervalTimeout(300);
    comm.OpenPort();
    expectTiming(64, 3, "opened at 300 ms");
    comm.setBaudRate(9600);
    expectTiming(64, 3, "after a change of rate");
    comm.setReadIntervalTimeout(150);
    expectTiming(1, 0, "150 ms, timed by the reader");
    comm.setReadIntervalTimeout(100);
    comm.setBaudRate(19200);
    expectTiming(64, 1, "100 ms, then a change of rate");
}

// Each case leaves one I/O thread blocked where only a wake-up from outside ends its wait:
// without one, closing would take 25 seconds or for ever.
TEST_F(CommOnPty, ClosingReturnsPromptlyWhereverTheThreadsAreBlocked) {
    const Bytes big = Frame(65535);
    const struct {
        const char* where;
        std::function<void()> block;
    } cases[] = {
        {"reader waiting for a first byte", [] {}},
        {"reader inside a read the kernel ends after 25.5 s of silence",
         [&] {
             comm.setReadIntervalTimeout(25500);
             pty.write(Frame(3));
         }},
        {"writer waiting for room on a line nobody reads",
         [&] {
             comm.setBaudRate(4000000);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_TRUE(comm.QueueWrite(big.data(), 65535));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        comm.setReadIntervalTimeout(100);
        comm.setBaudRate(19200);
        comm.OpenPort();
        c.block();
        std::this_thread::sleep_for(500ms);
        const auto started = std::chrono::steady_clock::now();
        comm.ClosePort();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
        EXPECT_TRUE(events.deliveries().empty());
        pty.read(3 * big.size(), 100ms);
    }
}
