// Writes a history store as a panel leaves it after a long time of polling, for the
// benchmarks, the trend window's pictures and anyone who wants to look at a year.
// Usage: m7_history_gen PATH [--days N] [--answer-days N] [--end UNIX_MS]
//   defaults: a year of minute summaries and hourly roll-ups, the last 30 days of raw
//   answers (one a second), ending now.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store_generator.h"

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: m7_history_gen PATH [--days N] [--answer-days N] [--end UNIX_MS]\n");
        return 2;
    }
    GeneratedStore store;
    store.path = argv[1];
    store.endMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    for (int i = 2; i + 1 < argc; i += 2) {
        const long long value = std::atoll(argv[i + 1]);
        if (std::strcmp(argv[i], "--days") == 0) {
            store.days = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--answer-days") == 0) {
            store.answerDays = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--end") == 0) {
            store.endMs = value;
        } else {
            std::fprintf(stderr, "m7_history_gen: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    store.progress = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    const GeneratedCounts counts = GenerateStore(store);
    std::printf("%s: %lld answers, %lld minute rows, %lld hour rows\n", store.path.c_str(),
                static_cast<long long>(counts.answers), static_cast<long long>(counts.minutes),
                static_cast<long long>(counts.hours));
    return 0;
}
