// How long the serial component holds the calling thread when the line is held: QueueWrite
// while the driver's drain is held, and closing whatever the I/O threads are blocked in (a
// held drain, a full output buffer, a read), with the wake signal blocked in the opener's
// thread and without. The held drain is a stand-in port whose drain the line holds until
// the opening ends (3 s or 30 s at most); the rest run on pseudo-terminals. Each call is
// made on a thread of its own, which opens the port, and is given up as hung after 5 s.
// Usage: bench_serial_close [runs]
#include "held_line_port.h"
#include "line_session.h"
#include "pty_pair.h"
#include "tcomm.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

constexpr auto kGivenUpAfter = 5s;

// One run, shared with its thread, which may outlive a run given up.
struct Run {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> started;
    std::optional<Clock::duration> took;
    bool failed = false;
};

// What a scenario's thread times: the one call that may hang.
class Stopwatch {
public:
    explicit Stopwatch(std::shared_ptr<Run> run) : run_(std::move(run)) {}
    void Time(const std::function<void()>& call) {
        const Clock::time_point start = Clock::now();
        {
            const std::lock_guard lock(run_->mutex);
            run_->started = start;
        }
        run_->changed.notify_all();
        call();
        const Clock::duration took = Clock::now() - start;
        {
            const std::lock_guard lock(run_->mutex);
            run_->took = took;
        }
        run_->changed.notify_all();
    }

private:
    std::shared_ptr<Run> run_;
};

struct Scenario {
    const char* what;
    bool wakeSignalBlocked;
    std::function<void(Stopwatch&)> body;
};

void BlockWakeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGURG);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The time of the scenario's call, or nothing when it was given up. A scenario that cannot
// be set up ends the benchmark.
std::optional<double> RunOnce(const Scenario& scenario) {
    auto run = std::make_shared<Run>();
    std::thread thread([run, &scenario] {
        if (scenario.wakeSignalBlocked) {
            BlockWakeSignal();
        }
        Stopwatch stopwatch(run);
        try {
            scenario.body(stopwatch);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", scenario.what, error.what());
            const std::lock_guard lock(run->mutex);
            run->failed = true;
        }
        run->changed.notify_all();
    });
    std::unique_lock lock(run->mutex);
    const bool done = run->changed.wait_for(lock, 30s, [&] {
        return run->took || run->failed ||
               (run->started && Clock::now() - *run->started > kGivenUpAfter);
    });
    if (done && run->failed) {
        std::_Exit(EXIT_FAILURE);
    }
    if (done && run->took) {
        const Clock::duration took = *run->took;
        lock.unlock();
        thread.join();
        return Ms(took).count();
    }
    lock.unlock();
    thread.detach();
    return std::nullopt;
}

int Unread(const PtyPair& pty) {
    int count = 0;
    ::ioctl(pty.masterFd(), FIONREAD, &count);
    return count;
}

// Until the far end, reading nothing, holds as much as the pty takes.
void FillOutputBuffer(TComm& comm, const PtyPair& pty) {
    const std::vector<quint8> big(65535, 0x55);
    comm.QueueWrite(big.data(), 65535);
    comm.QueueWrite(big.data(), 65535);
    int before = -1;
    for (int now = Unread(pty); now == 0 || now != before; now = Unread(pty)) {
        before = now;
        std::this_thread::sleep_for(20ms);
    }
}

void QueueWriteWhileTheDrainIsHeld(Stopwatch& stopwatch) {
    std::atomic<int> writes{0};
    auto held = std::make_unique<HeldLinePort>(writes, 3s);
    HeldLinePort* port = held.get();
    LineSession session(std::move(held), LineSettings{}, [] {});
    const std::vector<std::uint8_t> frame(8, 0x11);
    session.write(frame);
    port->WaitForHeldDrain(2s);
    stopwatch.Time([&] { session.write(frame); });
}

void CloseWhileTheDrainIsHeld(Stopwatch& stopwatch) {
    std::atomic<int> writes{0};
    auto held = std::make_unique<HeldLinePort>(writes, 30s);
    HeldLinePort* port = held.get();
    auto session = std::make_unique<LineSession>(std::move(held), LineSettings{}, [] {});
    session->write(std::vector<std::uint8_t>(8, 0x11));
    port->WaitForHeldDrain(2s);
    stopwatch.Time([&] { session.reset(); });
}

void CloseOnPty(Stopwatch& stopwatch, bool fillOutput) {
    PtyPair pty;
    TComm comm;
    comm.setCommName(QString::fromStdString(pty.slavePath()));
    comm.OpenPort();
    if (fillOutput) {
        FillOutputBuffer(comm, pty);
    } else {
        std::this_thread::sleep_for(50ms);
    }
    stopwatch.Time([&] { comm.ClosePort(); });
}

void PrintRow(const char* what, std::vector<double> ms, int hung) {
    std::printf("%-58s", what);
    if (ms.empty()) {
        std::printf(" %9s %9s %9s", "-", "-", "-");
    } else {
        std::sort(ms.begin(), ms.end());
        std::printf(" %9.3f %9.3f %9zu", ms[ms.size() / 2], ms.back(), ms.size());
    }
    std::printf(" %5d\n", hung);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const auto closeOnPty = [](bool fill) {
        return [fill](Stopwatch& stopwatch) { CloseOnPty(stopwatch, fill); };
    };
    const Scenario scenarios[] = {
        {"QueueWrite, drain held for 3 s (stand-in)", false, QueueWriteWhileTheDrainIsHeld},
        {"close, drain held for 30 s (stand-in)", false, CloseWhileTheDrainIsHeld},
        {"close, read waiting (pty)", false, closeOnPty(false)},
        {"close, output buffer full (pty)", false, closeOnPty(true)},
        {"close, read waiting, SIGURG blocked in the opener", true, closeOnPty(false)},
        {"close, output buffer full, SIGURG blocked in the opener", true, closeOnPty(true)},
    };
    std::printf("Serial calls with the line held, %d runs each; given up after %lld s\n", runs,
                static_cast<long long>(kGivenUpAfter.count()));
    std::printf("%-58s %9s %9s %9s %5s\n", "call", "median ms", "max ms", "returned", "hung");
    for (const Scenario& scenario : scenarios) {
        std::vector<double> ms;
        int hung = 0;
        // A hung run leaves its thread behind; the scenario is not run again.
        for (int i = 0; i < runs && hung == 0; ++i) {
            if (const std::optional<double> took = RunOnce(scenario)) {
                ms.push_back(*took);
            } else {
                ++hung;
            }
        }
        PrintRow(scenario.what, ms, hung);
    }
    // Threads given up on may still be blocked: they end with the program.
    std::_Exit(EXIT_SUCCESS);
}
