// What the component does when a system call fails, and where the moment of a call
// matters: each case is made by the wrapped calls of system_calls.h.
#include "child_holder.h"
#include "comm_harness.h"
#include "hang_guard.h"
#include "line_port.h"
#include "system_calls.h"

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/ioctl.h>

namespace {

using SystemCalls::Call;
using SystemCalls::Hook;

bool OnTheReader() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return std::strcmp(name, LineThreadName(LineThread::Reader)) == 0;
}

// Holds the reader just before its first read() until the port has sent the reader its wake
// signal, so that the signal lands before the read begins: the moment no check the reader
// makes of its own can close.
class ReadAboutToBegin {
public:
    bool WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 2s, [this] { return held_.has_value(); });
    }
    // The wake signals the held reader was sent.
    int wakes() {
        const std::lock_guard lock(mutex_);
        return wakes_;
    }

private:
    void hold() {
        if (!OnTheReader()) {
            return;
        }
        std::unique_lock lock(mutex_);
        if (held_) {
            return;
        }
        held_ = pthread_self();
        changed_.notify_all();
        changed_.wait_for(lock, 5s, [this] { return wakes_ > 0; });
    }
    void signalled(long thread, long signal) {
        {
            const std::lock_guard lock(mutex_);
            if (!held_ || static_cast<pthread_t>(thread) != *held_ || signal != SIGURG) {
                return;
            }
            ++wakes_;
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<pthread_t> held_;
    int wakes_ = 0;
    // After the signal has been sent: the reader, back from its wait, has taken it.
    Hook hold_{Call::Read, Hook::When::Before, [this](long, long) { hold(); }};
    Hook signals_{Call::PthreadKill, Hook::When::After,
                  [this](long thread, long signal) { signalled(thread, signal); }};
};

// A port on a pty, with the component's system calls wrapped.
class WrappedCalls : public CommOnPty {};

} // namespace

TEST_F(WrappedCalls, AWakeUpLandingBeforeAReadBeginsIsNotLost) {
    ReadAboutToBegin read;
    comm.OpenPort();
    ASSERT_TRUE(read.WaitUntilHeld());
    {
        const HangGuard guard("closing with a wake-up landing before the read");
        comm.ClosePort();
    }
    EXPECT_EQ(read.wakes(), 1) << "the wake-up was lost and sent again";
}

// The descriptor cannot be made non-blocking at the close, so a wake-up may be lost: it is
// sent again until the threads have ended.
TEST_F(WrappedCalls, AWakeUpIsSentAgainWhenItMayHaveBeenLost) {
    ReadAboutToBegin read;
    comm.OpenPort();
    ASSERT_TRUE(read.WaitUntilHeld());
    {
        const SystemCalls::Failing failing(Call::Fcntl, EIO, F_SETFL);
        const HangGuard guard("closing with a wake-up that may have been lost");
        comm.ClosePort();
    }
    TComm next;
    next.setCommName(NameOf(pty));
    EXPECT_NO_THROW(next.OpenPort());
}

// Each call the opening needs, failing: the opening is refused with the system's reason,
// and the device is left as free as it was found. Before, each of these openings went on
// as if the call had done its part; with reads left non-blocking, the reader spun on
// EAGAIN.
TEST_F(WrappedCalls, AnOpeningWhoseSetUpFailsIsRefusedAndLeavesTheDeviceFree) {
    const struct {
        const char* what;
        Call call;
        int error;
        long request;
    } cases[] = {
        {"the wake signal (sigaction)", Call::Sigaction, EINVAL, -1},
        {"exclusive mode (TIOCEXCL)", Call::Ioctl, EIO, TIOCEXCL},
        {"the line's settings (tcsetattr)", Call::Tcsetattr, EIO, -1},
        {"blocking reads (fcntl)", Call::Fcntl, EIO, F_SETFL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const SystemCalls::Failing failing(c.call, c.error, c.request);
            try {
                comm.OpenPort();
                ADD_FAILURE() << "opened";
                const HangGuard guard("closing a port opened without its set-up");
                comm.ClosePort();
            } catch (const ECommsError& error) {
                EXPECT_NE(std::string(error.what()).find(std::strerror(c.error)), std::string::npos)
                    << error.what();
            }
        }
        EXPECT_FALSE(comm.isOpen());
        EXPECT_NO_THROW(comm.OpenPort()) << "the device is still held";
        comm.ClosePort();
    }
}

// Waiting for a terminal another program holds, each attempt would look through every
// process's descriptors again; once the holder is known, only it is looked at, until it
// lets go.
TEST_F(WrappedCalls, AKnownHolderIsLookedAtAloneUntilItLetsGo) {
    ChildHolder holder = ChildHolder::Terminal(pty.slavePath());
    const int looksBefore = SystemCalls::Count(Call::ListProcesses);
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            comm.OpenPort();
            ADD_FAILURE() << "opened although held";
        } catch (const ECommsError& error) {
            EXPECT_EQ(error.reason(), ECommsError::Reason::Busy) << error.what();
            ASSERT_TRUE(error.holder().has_value()) << "attempt " << attempt;
            EXPECT_EQ(error.holder()->pid, holder.pid()) << "attempt " << attempt;
        }
    }
    EXPECT_EQ(SystemCalls::Count(Call::ListProcesses) - looksBefore, 1);
    holder.release();
    EXPECT_NO_THROW(comm.OpenPort());
}
