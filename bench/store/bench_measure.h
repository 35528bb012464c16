/*
 * Timing, median, percentile and resident-memory helpers for the store benchmarks; none keeps
 * state between calls.
 */
#pragma once

// Small measuring helpers of the store's benchmarks.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double MsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An empty list gives 0.0; an even count averages the two middle values, so {1, 2, 3, 4} gives
    // 2.5.
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // The index is p times the count, truncated and capped at the last element: 0.99 of 40,000
    // values picks index 39,600.
    return values.empty()
               ? 0.0
               : values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
inline long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) {
            // atol skips the spaces after the colon and stops at the unit.
            return std::atol(line.c_str() + prefix.size());
        }
    }
    // -1 when the file cannot be read or has no such field.
    return -1;
}
