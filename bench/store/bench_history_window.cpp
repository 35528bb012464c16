// The trend window over a store as the defaults keep a year of polling (generated): the
// time from asking for a span to its first complete frame, from a cold store (a new
// window, so a new reader, and the file's pages dropped from the system's cache) and a
// warm one, and the resident memory a year on screen takes beside the panel with the
// window closed. Offscreen, the window at 880 x 900.
// Usage: bench_history_window [rounds]
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "bench_measure.h"
#include "history_window_rig.h"

namespace {

void DropFromCache(const std::string& path) {
    for (const std::string& file : {path, path + "-wal"}) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

double FrameMs(TrendsWindow& window, qint64 spanMs) {
    const auto start = BenchClock::now();
    if (!ShowSpan(window, spanMs)) {
        std::fprintf(stderr, "no answer from the store\n");
        std::exit(1);
    }
    return MsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("m7-bench-window-" + std::to_string(getpid()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((scratch / "data").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((scratch / "config").string()));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::string store = (scratch / "data/m7-panel/history.sqlite").string();
    QProcess generator;
    generator.start(QStringLiteral(M7_HISTORY_GEN_PATH), {QString::fromStdString(store)});
    if (!generator.waitForFinished(600'000) || generator.exitCode() != 0) {
        std::fprintf(stderr, "the store was not generated\n");
        return 1;
    }
    std::printf("%s", generator.readAllStandardOutput().constData());

    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    HistoryWindowRig rig;
    QApplication::processEvents();
    const long closedKiB = StatusKiB("VmRSS");

    const struct {
        const char* name;
        qint64 spanMs;
    } spans[] = {{"1 year", 365 * kDayMs},
                 {"30 days", 30 * kDayMs},
                 {"7 days", 7 * kDayMs},
                 {"24 h", kDayMs},
                 {"60 min", kHourMs}};
    std::printf("\nAsking for a span to its first complete frame, ms (median of %d)\n\n"
                "| span | cold | warm |\n|---|---|---|\n",
                rounds);
    long yearKiB = 0;
    for (const auto& span : spans) {
        std::vector<double> cold, warm;
        for (int i = 0; i < rounds; ++i) {
            const std::unique_ptr<TrendsWindow> window = rig.Open();
            DropFromCache(store);
            cold.push_back(FrameMs(*window, span.spanMs));
            if (span.spanMs == 365 * kDayMs) {
                yearKiB = std::max(yearKiB, StatusKiB("VmRSS"));
            }
            FrameMs(*window, span.spanMs == kHourMs ? 2 * kHourMs : kHourMs);
            warm.push_back(FrameMs(*window, span.spanMs));
        }
        std::printf("| %s | %.1f | %.1f |\n", span.name, Median(cold), Median(warm));
    }
    std::printf("\nResident memory: %ld KiB with the window closed, %ld KiB with a year on "
                "screen (+%ld KiB)\n",
                closedKiB, yearKiB, yearKiB - closedKiB);
    std::filesystem::remove_all(scratch);
    return 0;
}
