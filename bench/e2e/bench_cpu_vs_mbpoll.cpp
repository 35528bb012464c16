// CPU cost of the panel's polling next to mbpoll's, in the same run: the panel in this
// process, driven as the operator drives it, polls one m7-sim; mbpoll polls a second one
// at the same rate (one 10-register read a second, 19200 8N1). Once on a paced line (bytes
// arrive one or two at a time, as from an on-board UART) and once behind a USB adapter
// (16 ms latency timer: an answer arrives in one or two pieces).
// Usage: bench_cpu_vs_mbpoll [--seconds N]   (N seconds for each line kind)
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "bench_rig.h"
#include "fonts.h"
#include "panel_application.h"
#include "protocol_state.h"
#include "register_image.h"
#include "sched_stat.h"
#include "tform1.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// This process's threads by name, the GUI thread (the main one) by role. A thread that
// ends between two readings takes its figures with it; the process's CPU total from
// getrusage does not lose it.
std::map<std::string, SchedStat> ThreadSchedStats() {
    std::map<std::string, SchedStat> byName;
    const std::string mainTid = std::to_string(getpid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        byName[task.path().filename() == mainTid ? "GUI thread" : name] +=
            ReadTaskSchedStat(task.path());
    }
    return byName;
}

struct Polls {
    long sent = 0;
    long answered = 0;
};

// mbpoll's closing statistics: "N frames transmitted, M received, ...".
Polls MbpollPolls(const std::string& outputFile) {
    std::ifstream output(outputFile);
    std::string line;
    Polls polls;
    while (std::getline(output, line)) {
        std::sscanf(line.c_str(), "%ld frames transmitted, %ld received", &polls.sent,
                    &polls.answered);
    }
    return polls;
}

struct Row {
    std::string what;
    double windowCpu = 0;
    long long windowRuns = 0;
    double runCpu = 0;
    std::string polls;
};

struct LineKind {
    const char* name;
    int latencyTimerMs;
};

void PrintTable(const LineKind& line, const std::vector<Row>& rows, int seconds, double ratio) {
    std::printf("\n### %s line\n\nCPU of the panel and of mbpoll polling side by side: %d s "
                "window, one 10-register read a second each, m7-sim at 19200 8N1, latency "
                "timer %d ms (0: none)\n\n",
                line.name, seconds, line.latencyTimerMs);
    std::printf("| process | CPU s in window | CPU ms per s | wake-ups per s | CPU s whole run "
                "| answers / requests, whole run |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        char runCpu[32] = "-";
        if (row.runCpu >= 0) {
            std::snprintf(runCpu, sizeof runCpu, "%.3f", row.runCpu);
        }
        std::printf("| %s | %.3f | %.3f | %.1f | %s | %s |\n", row.what.c_str(), row.windowCpu,
                    row.windowCpu * 1000 / seconds, static_cast<double>(row.windowRuns) / seconds,
                    runCpu, row.polls.c_str());
    }
    std::printf("\nPanel / mbpoll CPU in the window: %.2fx (goal within 3x)\n", ratio);
}

void PrintNotes() {
    std::printf("\nThe panel's threads are read from /proc/self/task; its I/O thread wakes for "
                "every chunk the line delivers.\n");
    std::printf("Wake-ups are the times the scheduler put a thread on a CPU (schedstat), the "
                "same on any machine; CPU time per wake-up is what varies between machines.\n");
    std::printf("The panel's figure is this whole process (getrusage RUSAGE_SELF, every thread, "
                "painting included); the others are read from /proc/<pid>/schedstat in the "
                "window and from wait4 at their end.\n");
}

// The two processes' figures of one line kind, for the closing comparison.
struct Summary {
    const char* line;
    Row panel;
    Row mbpoll;
};

void PrintSummary(const std::vector<Summary>& summaries, int seconds) {
    std::printf("\n### Both line kinds\n\n| line | panel CPU ms per s | panel wake-ups per s | "
                "mbpoll CPU ms per s | mbpoll wake-ups per s | panel / mbpoll CPU |\n"
                "|---|---|---|---|---|---|\n");
    for (const Summary& s : summaries) {
        std::printf(
            "| %s | %.3f | %.1f | %.3f | %.1f | %.2fx |\n", s.line,
            s.panel.windowCpu * 1000 / seconds, static_cast<double>(s.panel.windowRuns) / seconds,
            s.mbpoll.windowCpu * 1000 / seconds, static_cast<double>(s.mbpoll.windowRuns) / seconds,
            s.panel.windowCpu / s.mbpoll.windowCpu);
    }
}

std::string PollsText(const Polls& polls) {
    return std::to_string(polls.answered) + " / " + std::to_string(polls.sent);
}

struct PanelReading {
    double process = 0;
    std::map<std::string, SchedStat> threads;
};

PanelReading ReadPanel() {
    return {ProcessCpuSeconds(), ThreadSchedStats()};
}

// The panel over the window, then each of its threads; the process's wake-ups are its
// threads' together.
std::vector<Row> PanelRows(const PanelReading& before, const Polls& polls) {
    const PanelReading after = ReadPanel();
    std::vector<Row> rows = {{"panel (this process)", after.process - before.process, 0,
                              after.process, PollsText(polls)}};
    for (const auto& [name, stat] : after.threads) {
        const auto was = before.threads.find(name);
        const SchedStat window = stat - (was == before.threads.end() ? SchedStat{} : was->second);
        rows.push_back({"panel: " + name, window.cpuSeconds, window.runs, -1, "-"});
        rows.front().windowRuns += window.runs;
    }
    return rows;
}

struct Other {
    const char* what;
    ChildProcess& process;
    SchedStat before;
};

// Every other process over the window, read before any is stopped; then its whole run,
// from its end (SIGINT ends mbpoll and m7-sim alike).
std::vector<Row> OtherRows(std::vector<Other>& others) {
    std::vector<Row> rows;
    for (const Other& other : others) {
        const SchedStat window = other.process.schedStat() - other.before;
        rows.push_back({other.what, window.cpuSeconds, window.runs, 0, "-"});
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        rows[i].runCpu = others[i].process.stop(SIGINT).cpuSeconds;
    }
    return rows;
}

ChildProcess StartMbpoll(const std::string& devicePath, const std::string& outputFile) {
    return ChildProcess({"mbpoll", "-m", "rtu", "-a", "1",    "-b",   "19200",   "-d",
                         "8",      "-s", "1",   "-P", "none", "-t",   "4",       "-0",
                         "-r",     "0",  "-c",  "10", "-l",   "1000", devicePath},
                        outputFile);
}

// One side-by-side run on fresh simulators and a fresh window; prints its table.
std::optional<Summary> Measure(const LineKind& line, int seconds, const QTemporaryDir& scratch) {
    const std::string mbpollOutput =
        scratch.filePath(QString("mbpoll-%1.out").arg(line.latencyTimerMs)).toStdString();
    Simulator panelSim(19200, line.latencyTimerMs);
    Simulator mbpollSim(19200, line.latencyTimerMs);
    ChildProcess mbpoll = StartMbpoll(mbpollSim.path, mbpollOutput);

    ProtocolState state;
    RegisterImage image;
    TForm1 form(state, image);
    form.show();
    Polls panelPolls;
    QObject::connect(&form.Comm1, &TComm::OnSendDataEmpty, &form, [&] { ++panelPolls.sent; });
    QObject::connect(&form.Comm1, &TComm::OnReceiveData, &form, [&] { ++panelPolls.answered; });
    if (!OperateToPolling(form, panelSim.path) ||
        !RunEventLoopUntil([&] { return form.Memo12->text() == "1"; }, 10000)) {
        std::printf("the panel did not complete a poll cycle on the %s line\n", line.name);
        return std::nullopt;
    }

    std::vector<Other> others = {{"mbpoll", mbpoll, {}},
                                 {"m7-sim for the panel", panelSim.process, {}},
                                 {"m7-sim for mbpoll", mbpollSim.process, {}}};
    const PanelReading panelBefore = ReadPanel();
    for (Other& other : others) {
        other.before = other.process.schedStat();
    }
    RunEventLoopFor(seconds * 1000);
    std::vector<Row> rows = PanelRows(panelBefore, panelPolls);
    std::vector<Row> otherRows = OtherRows(others);
    otherRows.front().polls = PollsText(MbpollPolls(mbpollOutput));
    const Summary summary{line.name, rows.front(), otherRows.front()};
    rows.insert(rows.end(), otherRows.begin(), otherRows.end());
    PrintTable(line, rows, seconds, summary.panel.windowCpu / summary.mbpoll.windowCpu);
    return summary;
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessSet();
    PanelApplication app(argc, argv);
    InstallFontSubstitutions();
    const int seconds = IntOption(argc, argv, "--seconds", 60);
    const QTemporaryDir scratch;
    std::vector<Summary> summaries;
    for (const LineKind& line : {LineKind{"paced", 0}, LineKind{"USB adapter", 16}}) {
        const auto summary = Measure(line, seconds, scratch);
        if (!summary) {
            return 1;
        }
        summaries.push_back(*summary);
    }
    PrintSummary(summaries, seconds);
    PrintNotes();
    return 0;
}
