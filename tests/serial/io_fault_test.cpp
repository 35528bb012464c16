// A fault inside the I/O thread ends that opening the way a lost device does, and never
// reaches the application's handler from there (a Qt event handler must not throw: the
// test program would end).
#include "comm_harness.h"
#include "io_thread.h"

#include <QThread>
#include <stdexcept>

struct TCommTestSeam {
    static bool post(TComm& comm, IoThread::Job job) { return comm.io_->post(std::move(job)); }
};

TEST_F(CommOnPty, AnExceptionInAnIoJobEndsThePortAsALossDoes) {
    const struct {
        const char* what;
        std::function<void()> fault;
    } cases[] = {
        {"a standard exception", [] { throw std::runtime_error("planted fault"); }},
        {"anything else", [] { throw 42; }},
        // What the application's handler does with an exception from any other handler
        // on this thread.
        {"the event loop ended with a failure code", [] { QThread::currentThread()->exit(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int hangupsBefore = events.hangups();
        comm.OpenPort();
        ASSERT_TRUE(TCommTestSeam::post(comm, [&c](SerialIo&) { c.fault(); }));
        // A blocking call queued behind the failed job still comes back.
        comm.setBaudRate(comm.baudRate() == 9600 ? 4800 : 9600);
        EXPECT_TRUE(WaitUntil([&] { return !comm.isOpen(); }, 2s));
        Pump(100ms);
        EXPECT_EQ(events.hangups(), hangupsBefore + 1);
        const Bytes frame = Frame(8);
        EXPECT_FALSE(comm.QueueWrite(frame.data(), 8));

        TComm next;
        next.setCommName(NameOf(pty));
        EXPECT_NO_THROW(next.OpenPort()) << "the device is still held";
    }
}
