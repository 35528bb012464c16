/*
 * Reads the scheduler's per-thread counters from /proc and sums them for a process. A thread whose
 * file cannot be read counts as zero. A task directory that cannot be listed gives an all-zero
 * sum, because the error_code overload leaves an end iterator.
 */
#include "sched_stat.h"

#include <fstream>
#include <string>
#include <system_error>

SchedStat operator-(const SchedStat& a, const SchedStat& b) {
    return {a.cpuSeconds - b.cpuSeconds, a.runs - b.runs};
}

SchedStat& operator+=(SchedStat& a, const SchedStat& b) {
    a.cpuSeconds += b.cpuSeconds;
    a.runs += b.runs;
    return a;
}

// schedstat: nanoseconds on a CPU, nanoseconds waiting for one, times put on one.
SchedStat ReadTaskSchedStat(const std::filesystem::path& task) {
    std::ifstream schedstat(task / "schedstat");
    double onCpuNs = 0;
    double waitingNs = 0;
    long long runs = 0;
    if (!(schedstat >> onCpuNs >> waitingNs >> runs)) {
        return {};
    }
    // Time spent waiting for a CPU is read but dropped. Time on a CPU is converted from
    // nanoseconds to seconds.
    return {onCpuNs / 1e9, runs};
}

SchedStat ReadProcessSchedStat(pid_t pid) {
    SchedStat sum;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        sum += ReadTaskSchedStat(task.path());
    }
    return sum;
}
