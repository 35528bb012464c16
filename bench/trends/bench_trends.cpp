// Cost of the trend window with a day of samples loaded: each once-a-second refresh
// adds an answer, redraws the charts and paints, at 1 min, 1 h and 24 h spans; and the
// memory the day of samples takes. Offscreen, the window at 900 x 860.
// Usage: bench_trends [refreshes per span]
#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "answer_from_image.h"
#include "trends_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr qint64 kStartMs = 1'797'062'400'000;

// Resident memory of this process in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// A running controller: slow swings, noise on the currents and voltage, an alarm now
// and then, so that no two columns of a day look alike.
RegisterImage Image(long answer) {
    RegisterImage image;
    const double phase = static_cast<double>(answer) / 3600.0;
    image.Registers[0] = static_cast<std::uint16_t>(5000 + 3000 * std::sin(phase));
    image.Registers[3] = answer % 5000 < 4000 ? 1 : 0;
    image.Registers[11] = static_cast<std::uint16_t>(image.Registers[0] / 10);
    image.Registers[10] = static_cast<std::uint16_t>(image.Registers[11] * 105 / 100 + 15);
    image.Registers[12] = static_cast<std::uint16_t>(30 + image.Registers[11] / 20);
    image.Registers[13] = answer % 997 < 20 ? 0x0101 : 0;
    for (int reg = 20; reg <= 22; ++reg) {
        image.Registers[reg] =
            static_cast<std::uint16_t>(image.Registers[11] / 4 + (answer * (reg - 17)) % 13);
    }
    image.Registers[23] = static_cast<std::uint16_t>(2300 + (answer * 7) % 21 - 10);
    return image;
}

// A line that goes quiet now and then: for 7 s every 2 minutes no block answers, so every
// block's lines break 720 times a day.
bool Quiet(long answer, bool gaps) {
    return gaps && answer % 120 >= 113;
}

void Answer(TrendSamples& samples, long answer) {
    samples.Answer(AnswerFromImage(static_cast<std::uint8_t>(answer % 3), Image(answer),
                                   kStartMs + answer * 1000));
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(const TrendsWindow& window) {
        for (TrendChartView* view : window.views()) {
            view->viewport()->installEventFilter(this);
        }
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// CPU time of this thread, which the other programs on a busy machine do not add to.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t SeriesCount(const TrendsWindow& window) {
    std::size_t count = 0;
    for (TrendChartView* view : window.views()) {
        count += static_cast<std::size_t>(view->plot()->series().size());
    }
    return count;
}

// A day of samples, then one refresh a second at each span, the 1 min span again last
// (after the day has been drawn).
void RunDay(bool gaps, int refreshes) {
    const long day = static_cast<long>(kTrendHistoryMs / 1000);
    const long before = ResidentKiB();
    TrendSamples samples;
    long answer = 0;
    for (; answer < day; ++answer) {
        if (!Quiet(answer, gaps)) {
            Answer(samples, answer);
        }
    }
    const long filled = ResidentKiB();
    qint64 now = kStartMs + answer * 1000;
    PanelClock clock([&now] { return FromSteadyMs(now); }, [&now] { return now; });
    TrendsWindow window(samples, clock);
    window.resize(900, 860);
    window.show();
    QApplication::processEvents();
    PaintCounter counter(window);

    std::printf("\nTrend window, a day of samples (%ld answers%s), one refresh a second: add an "
                "answer, redraw, paint; offscreen 900 x 860, %d refreshes a span\n\n",
                answer, gaps ? ", no answer for 7 s every 2 minutes" : ", no gaps", refreshes);
    std::printf("| span | wall median ms | wall max ms | CPU median ms | CPU max ms | of it redraw "
                "(CPU median ms) | paints per refresh | line series |\n"
                "|---|---|---|---|---|---|---|---|\n");
    const struct {
        const char* name;
        qint64 ms;
    } spans[] = {{"1 min", 60'000},
                 {"1 h", 3'600'000},
                 {"24 h", kTrendHistoryMs},
                 {"1 min, after 24 h", 60'000}};
    for (const auto& span : spans) {
        window.SetSpan(span.ms);
        QApplication::processEvents();
        std::vector<double> times, cpu, redraw;
        counter.paints = 0;
        for (int i = 0; i < refreshes; ++i) {
            if (!Quiet(answer, gaps)) {
                Answer(samples, answer);
            }
            ++answer;
            now += 1000;
            const Clock::time_point start = Clock::now();
            const double cpuStart = CpuMs();
            window.Refresh();
            const double cpuRedrawn = CpuMs();
            QApplication::processEvents();
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            redraw.push_back(cpuRedrawn - cpuStart);
            cpu.push_back(CpuMs() - cpuStart);
        }
        std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f | %zu |\n", span.name,
                    Median(times), *std::max_element(times.begin(), times.end()), Median(cpu),
                    *std::max_element(cpu.begin(), cpu.end()), Median(redraw),
                    static_cast<double>(counter.paints) / refreshes, SeriesCount(window));
    }
    std::printf("\nSamples of the day: %zu bytes held (%.2f MiB); resident memory %ld KiB before, "
                "%ld KiB after filling (+%ld KiB), %ld KiB with the window open.\n",
                samples.MemoryBytes(), static_cast<double>(samples.MemoryBytes()) / (1 << 20),
                before, filled, filled - before, ResidentKiB());
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int refreshes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    RunDay(false, refreshes);
    RunDay(true, refreshes);
    return 0;
}
