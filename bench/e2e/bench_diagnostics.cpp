// What the line record and the diagnostics window cost the GUI thread: steady polling of
// the simulated controller with the window closed and open, then the same under a noise
// flood (a pseudo-terminal's far end writing random bytes, thousands of deliveries a
// second), and the record alone, call by call. Usage:
// bench_diagnostics [--seconds N] [--flood-rate DELIVERIES_PER_S]
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench_rig.h"
#include "block_response.h"
#include "diagnostics_window.h"
#include "fonts.h"
#include "frames.h"
#include "line_record.h"
#include "protocol_state.h"
#include "pty_pair.h"
#include "register_image.h"
#include "tform1.h"
#include "timed_application.h"

namespace {

// Both the flood's writes and the noise given to Judge in PrintRecordCosts are this size.
constexpr std::size_t kFloodChunk = 4096; // the serial component's largest delivery
// This is the period of the lateness probe's timer. After each firing the next due time is set to
// the firing time plus this many milliseconds.
constexpr int kProbeMs = 20;

// Counts the CPU time of the calling thread only, so the flood's writer thread is left out of what
// Measure and PrintRecordCosts read. For example, 2 s and 5 ns become 2,000,000,005.
std::int64_t ThreadCpuNs() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return static_cast<std::int64_t>(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec;
}

// How late a 20 ms timer fires: what an operator's click would wait for.
class LatenessProbe {
public:
    LatenessProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        // Lateness is taken from the actual firing, not the planned one, so one late firing does
        // not carry over into the next. For example, due at 100,000,000 ns and fired at
        // 103,500,000 ns gives 3.5 ms.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const std::int64_t now = MonotonicNs();
            late_.push_back(static_cast<double>(now - due_) / 1e6);
            due_ = now + kProbeMs * 1'000'000LL;
        });
        // Setting due_ before the start makes the first sample count from construction.
        due_ = MonotonicNs() + kProbeMs * 1'000'000LL;
        timer_.start(kProbeMs);
    }
    // Sorts and takes index p·(n−1), truncated. With 500 samples, p 0.99 gives index 494 and p 1.0
    // gives the last, the maximum. With no samples it returns 0.
    double Percentile(double p) {
        if (late_.empty()) {
            return 0;
        }
        std::sort(late_.begin(), late_.end());
        return late_[static_cast<std::size_t>(p * static_cast<double>(late_.size() - 1))];
    }

private:
    QTimer timer_;
    std::int64_t due_ = 0;
    std::vector<double> late_;
};

struct Figures {
    double cpuMsPerS = 0;
    double eventMsPerS = 0;
    double deliveriesPerS = 0;
    double lateP99Ms = 0;
    double lateMaxMs = 0;
};

// Snapshots the GUI thread's CPU and the application's event time, runs the loop, and divides the
// differences by the seconds. The probe lives only for this call, so each row gets its own
// samples.
Figures Measure(const TimedApplication& app, TForm1& form, int seconds) {
    long deliveries = 0;
    const auto counter = QObject::connect(&form.Comm1, &TComm::OnReceiveData, &form,
                                          [&deliveries] { ++deliveries; });
    LatenessProbe probe;
    const std::int64_t cpu = ThreadCpuNs();
    const std::int64_t events = app.deliveryNs();
    RunEventLoopFor(seconds * 1000);
    Figures f;
    f.cpuMsPerS = static_cast<double>(ThreadCpuNs() - cpu) / 1e6 / seconds;
    f.eventMsPerS = static_cast<double>(app.deliveryNs() - events) / 1e6 / seconds;
    f.deliveriesPerS = static_cast<double>(deliveries) / seconds;
    f.lateP99Ms = probe.Percentile(0.99);
    f.lateMaxMs = probe.Percentile(1.0);
    // The lambda holds a reference to the local counter, so it must be disconnected before
    // returning. Otherwise later deliveries would write to a dead variable, and the next Measure
    // would count twice.
    QObject::disconnect(counter);
    return f;
}

void PrintRow(const char* what, const Figures& f) {
    std::printf("| %s | %.0f | %.3f | %.3f | %.2f | %.2f |\n", what, f.deliveriesPerS, f.cpuMsPerS,
                f.eventMsPerS, f.lateP99Ms, f.lateMaxMs);
    // Flushing prints each row as soon as it is measured, before the next long run begins.
    std::fflush(stdout);
}

void OpenDiagnostics(TForm1& form) {
    form.ShowDiagnostics();
    // The 200 ms loop lets the window appear before the next Measure starts its clock.
    RunEventLoopFor(200);
}

void CloseDiagnostics(TForm1& form) {
    // Does nothing if no diagnostics window is among the form's children.
    if (auto* window = form.findChild<DiagnosticsWindow*>()) {
        window->close();
    }
}

// The far end of a line full of noise: random bytes in chunks, paced to `rate` chunks a
// second, and whatever the panel sends read and dropped.
class NoiseFlood {
public:
    // The thread starts in the initializer list. Run uses pty_ and stop_, which are declared
    // before thread_ and so are already constructed.
    explicit NoiseFlood(int rate) : thread_([this, rate] { Run(rate); }) {}
    ~NoiseFlood() {
        // WriteAll and the loop both check stop_, so a stalled write gives up within one 10 ms
        // poll, and join returns.
        stop_ = true;
        thread_.join();
    }
    NoiseFlood(const NoiseFlood&) = delete;
    NoiseFlood& operator=(const NoiseFlood&) = delete;

    const std::string& path() const { return pty_.slavePath(); }

private:
    void Run(int rate) {
        // The fixed seed gives every run the same bytes. At a rate of 2000 the period is 500,000
        // ns. Advancing next by the period, rather than from now, keeps the pace from drifting
        // with write time.
        std::mt19937 random(17);
        std::vector<std::uint8_t> pool(kFloodChunk * 16);
        std::generate(pool.begin(), pool.end(),
                      [&] { return static_cast<std::uint8_t>(random()); });
        const auto period = std::chrono::nanoseconds(1'000'000'000LL / rate);
        auto next = std::chrono::steady_clock::now();
        std::size_t offset = 0;
        while (!stop_) {
            std::uint8_t drain[256];
            // Drops whatever the panel wrote, so its requests never pile up on this end.
            while (::read(pty_.masterFd(), drain, sizeof drain) > 0) {
            }
            WriteAll(pool.data() + offset, kFloodChunk);
            // Keeps offset below pool size minus one chunk, so the write never runs past the pool.
            // From 0 it steps to 4103, then 8206, and wraps modulo 61440; the +7 shifts successive
            // chunks.
            offset = (offset + kFloodChunk + 7) % (pool.size() - kFloodChunk);
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    // Partial writes advance the pointer. A write of zero bytes or a failure waits up to 10 ms for
    // room, then retries.
    void WriteAll(const std::uint8_t* bytes, std::size_t count) {
        while (count > 0 && !stop_) {
            const ssize_t n = ::write(pty_.masterFd(), bytes, count);
            if (n > 0) {
                bytes += n;
                count -= static_cast<std::size_t>(n);
            } else {
                pollfd p{pty_.masterFd(), POLLOUT, 0};
                ::poll(&p, 1, 10);
            }
        }
    }

    PtyPair pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The record alone, back to back: what each call costs wherever it runs.
void PrintRecordCosts() {
    // One record serves every call, so its log keeps growing across the three timings.
    LineRecord record(LineClock::now());
    ProtocolState state;
    const RequestFrame request = BuildReadRequest(1, 0, 10);
    const std::vector<std::uint8_t> answer = BlockResponse({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::vector<std::uint8_t> noise(kFloodChunk, 0x5A);
    constexpr int kCalls = 200'000;
    // Reports microseconds of CPU per call. For example, 200,000 calls taking 400,000,000 ns give
    // 2.000 µs. The good-answer row includes its Request.
    const auto time = [&](const char* what, auto call) {
        const std::int64_t start = ThreadCpuNs();
        for (int i = 0; i < kCalls; ++i) {
            call();
        }
        std::printf("| %s | %.3f |\n", what,
                    static_cast<double>(ThreadCpuNs() - start) / 1000.0 / kCalls);
    };
    std::printf("\nThe line record alone, %d calls each, the log full (10,000 entries):\n\n"
                "| call | CPU us per call |\n|---|---|\n",
                kCalls);
    time("Request, 8-byte read request", [&] { record.Request(LineClock::now(), request, true); });
    time("Delivery, 25-byte good answer", [&] {
        // Each good answer follows its own Request, as on the line.
        record.Request(LineClock::now(), request, true);
        record.Delivery(record.Judge(LineClock::now(), answer, state));
    });
    time("Delivery, 4096 bytes of noise",
         [&] { record.Delivery(record.Judge(LineClock::now(), noise, state)); });
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessSet();
    TimedApplication app(argc, argv);
    InstallFontSubstitutions();
    const int seconds = IntOption(argc, argv, "--seconds", 30);
    const int floodRate = IntOption(argc, argv, "--flood-rate", 2000);
    std::printf("GUI thread with the line record fed, %d s a row; Qt offscreen\n\n"
                "| what | deliveries per s | GUI CPU ms per s | event ms per s | "
                "20 ms timer late p99 ms | late max ms |\n|---|---|---|---|---|---|\n",
                seconds);
    {
        Simulator sim(19200);
        ProtocolState state;
        RegisterImage image;
        TForm1 form(state, image);
        form.show();
        if (!OperateToPolling(form, sim.path) ||
            !RunEventLoopUntil([&] { return form.Memo12->text() == "1"; }, 10000)) {
            std::puts("the panel did not complete a poll cycle");
            return 1;
        }
        PrintRow("polling m7-sim, diagnostics closed", Measure(app, form, seconds));
        OpenDiagnostics(form);
        PrintRow("polling m7-sim, diagnostics open", Measure(app, form, seconds));
    }
    {
        NoiseFlood flood(floodRate);
        ProtocolState state;
        RegisterImage image;
        TForm1 form(state, image);
        form.show();
        // Only the port's opening is checked here, since noise never completes a poll cycle; the
        // 500 ms loop after it lets deliveries begin before measuring.
        if (!OperateToPolling(form, flood.path())) {
            std::puts("the panel did not open the flooded line");
            return 1;
        }
        RunEventLoopFor(500);
        PrintRow("noise flood, diagnostics closed", Measure(app, form, seconds));
        OpenDiagnostics(form);
        PrintRow("noise flood, diagnostics open", Measure(app, form, seconds));
        CloseDiagnostics(form);
    }
    std::printf("\nEvent ms per s is the wall time of every GUI-thread event, painting "
                "included, and counts the 5 ms pause after each read request.\n");
    PrintRecordCosts();
    return 0;
}
