// What the scheduler has counted for a thread or a process: time on a CPU, and how many
// times it was put on one. A thread that mostly sleeps is put on a CPU once a wake-up,
// so the second figure counts wake-ups, and does not depend on how fast the machine is.
#pragma once

#include <filesystem>
#include <sys/types.h>

struct SchedStat {
    double cpuSeconds = 0;
    long long runs = 0;
};

SchedStat operator-(const SchedStat& a, const SchedStat& b);
SchedStat& operator+=(SchedStat& a, const SchedStat& b);

// One thread's: the directory of a task under /proc/<pid>/task. Zero once it has ended.
SchedStat ReadTaskSchedStat(const std::filesystem::path& task);

// Summed over the process's threads (/proc/<pid>/schedstat alone is its main thread's).
SchedStat ReadProcessSchedStat(pid_t pid);
