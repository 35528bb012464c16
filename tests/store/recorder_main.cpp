// A recording panel without its window, for the crash test: answers at a fixed period
// through the same recorder and writer the panel uses, until it is killed.
// Usage: m7_history_recorder PATH PERIOD_MS COMMIT_MS
// Prints "ready FIRST_MS" once the store is open, FIRST_MS being the wall time of the
// first answer; answer i has the wall time FIRST_MS + i * PERIOD_MS.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "history_recorder.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: m7_history_recorder PATH PERIOD_MS COMMIT_MS\n");
        return 2;
    }
    const auto period = std::chrono::milliseconds(std::atoi(argv[2]));
    HistoryWriterConfig config;
    config.path = argv[1];
    config.commitIntervalMs = std::atoi(argv[3]);
    HistoryWriter writer(config);
    writer.Flush();
    if (!writer.Status().recording()) {
        std::fprintf(stderr, "not recording: %s\n", writer.Status().detail.c_str());
        return 1;
    }
    PanelClock clock;
    HistoryRecorder recorder(writer, clock);
    recorder.SetLine({"/dev/killed", 1});
    const PanelTime start = clock.Now();
    std::printf("ready %lld\n", static_cast<long long>(clock.WallMs(start)));
    std::fflush(stdout);
    for (long i = 0;; ++i) {
        const PanelTime due = start + i * period;
        std::this_thread::sleep_until(due);
        BlockAnswer answer;
        answer.block = static_cast<std::uint8_t>(i % kBlockCount);
        answer.time = due;
        answer.registers.fill(static_cast<std::uint16_t>(i));
        recorder.Answer(answer);
    }
}
