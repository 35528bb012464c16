// Receive latency of TComm on a pseudo-terminal: from the far end's last byte of a 25-byte
// response to OnReceiveData on the GUI thread, at the panel's read interval of 100 ms,
// which the kernel times (VTIME, in its own clock ticks), and at 150 ms, which VTIME
// cannot say and the reader times itself. Usage: bench_serial_latency [frames]
#include "pty_pair.h"
#include "tcomm.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr std::size_t kFrameLength = 25;

// One response: the time to its delivery, or nothing when none came within two seconds.
std::optional<double> TimeOneFrame(PtyPair& pty, TComm& comm, const PtyPair::Bytes& frame) {
    QEventLoop loop;
    std::optional<Clock::time_point> delivered;
    const auto connection = QObject::connect(&comm, &TComm::OnReceiveData, &loop, [&] {
        delivered = Clock::now();
        loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    pty.write(frame);
    const Clock::time_point lastByte = Clock::now();
    loop.exec();
    QObject::disconnect(connection);
    if (!delivered) {
        return std::nullopt;
    }
    return Ms(*delivered - lastByte).count();
}

double Quantile(const std::vector<double>& sorted, double q) {
    const auto index = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[index];
}

struct Row {
    quint32 intervalMs;
    std::vector<double> ms;
    int lost = 0;
};

Row Measure(quint32 intervalMs, int frames) {
    PtyPair pty;
    TComm comm;
    comm.setCommName(QString::fromStdString(pty.slavePath()));
    comm.setReadIntervalTimeout(intervalMs);
    comm.OpenPort();
    Row row{intervalMs, {}, 0};
    PtyPair::Bytes frame(kFrameLength);
    for (int i = 0; i < frames; ++i) {
        std::fill(frame.begin(), frame.end(), static_cast<std::uint8_t>(i));
        if (const auto ms = TimeOneFrame(pty, comm, frame)) {
            row.ms.push_back(*ms);
        } else {
            ++row.lost;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(row.ms.begin(), row.ms.end());
    return row;
}

void PrintRow(const Row& row, const char* timedBy) {
    if (row.ms.empty()) {
        std::printf("%-9u %-7s no frame was delivered\n", row.intervalMs, timedBy);
        return;
    }
    const double median = Quantile(row.ms, 0.5);
    std::printf("%-9u %-7s %7zu %9.2f %9.2f %9.2f %9.2f %12.2f %5d\n", row.intervalMs, timedBy,
                row.ms.size(), row.ms.front(), median, Quantile(row.ms, 0.99), row.ms.back(),
                median - row.intervalMs, row.lost);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    std::printf("TComm receive latency, %zu-byte frames\n", kFrameLength);
    std::printf("%-9s %-7s %7s %9s %9s %9s %9s %12s %5s\n", "interval", "timed", "frames", "min ms",
                "median ms", "p99 ms", "max ms", "median-intv", "lost");
    const Row kernel = Measure(100, frames);
    PrintRow(kernel, "kernel");
    const Row reader = Measure(150, frames);
    PrintRow(reader, "reader");
    return kernel.lost == 0 && reader.lost == 0 && !kernel.ms.empty() && !reader.ms.empty() ? 0 : 1;
}
