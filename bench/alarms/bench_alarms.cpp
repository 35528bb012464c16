// What the alarm journal costs:
//   - the alarm window opened on a journal of one million entries: time to the first paint,
//     and what it read (pages, rows); then scrolling down, page by page, and a filter that
//     few entries pass;
//   - the GUI thread's journalling of each stored answer when no alarm changes (the alarm
//     board and the event journal as the panel's listeners), and when alarms flap;
//   - ten alarm changes a second for an hour: what the journal keeps and its memory;
//   - a history store holding a million journal entries of earlier runs: the pages the
//     window reads from it, cold and deep, and through filters, and its size.
// Offscreen. Usage:
//   bench_alarms                  every table
//   bench_alarms --answers N      only N answers through the listeners (for callgrind)
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <filesystem>
#include <sys/stat.h>

#include "alarm_board.h"
#include "alarms_window.h"
#include "event_journal.h"
#include "history_db.h"
#include "journal_model.h"
#include "journal_panel.h"
#include "journal_reader.h"
#include "manual_clock.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kStartMs = 1'797'062'400'000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// A year of a busy line: alarms rising, clearing and acknowledged by name, commands,
// the line going and coming, a panel restarted now and then.
JournalEntry Made(std::int64_t i) {
    JournalEntry entry;
    entry.timeMs = kStartMs + i * 30'000;
    const auto alarm = static_cast<AlarmId>(i % 97 % kAlarmCount);
    switch (i % 10) {
    case 0:
    case 3:
    case 6:
        entry.event = JournalEvent::Raised;
        entry.alarm = alarm;
        entry.state = AlarmState::ActiveUnacknowledged;
        break;
    case 1:
    case 4:
    case 7:
        entry.event = JournalEvent::Cleared;
        entry.alarm = alarm;
        entry.durationMs = 3000 * (i % 41);
        break;
    case 2:
    case 5:
        entry.event = JournalEvent::Acknowledged;
        entry.alarm = alarm;
        entry.user = i % 3 == 0 ? "ann" : "bob";
        entry.durationMs = 60000;
        break;
    case 8:
        entry.event = JournalEvent::CommandEchoed;
        entry.reg = 0;
        entry.value = static_cast<std::uint16_t>(i % 10000);
        break;
    default:
        entry.event = i % 1000 == 9 ? JournalEvent::PortOpened : JournalEvent::PollingOn;
        entry.text = "/dev/ttyUSB0, 19200 baud, 8N1";
        break;
    }
    return entry;
}

// Times the first paint of the journal's view.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(Clock::time_point start) : start_(start) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && ms < 0) {
            ms = MsSince(start_);
        }
        return QObject::eventFilter(watched, event);
    }
    double ms = -1;

private:
    Clock::time_point start_;
};

void OpenOnAMillion() {
    constexpr std::int64_t kEntries = 1'000'000;
    Journal journal(kEntries);
    const long before = ResidentKiB();
    for (std::int64_t i = 0; i < kEntries; ++i) {
        journal.Add(Made(i));
    }
    ManualClock clock(kStartMs + kEntries * 30'000);
    AlarmBoard board(journal, clock.clock());
    std::printf("journal of %lld entries in memory: %.1f MiB counted, resident +%.1f MiB\n\n",
                static_cast<long long>(kEntries), journal.MemoryBytes() / 1048576.0,
                (ResidentKiB() - before) / 1024.0);

    std::vector<double> opens;
    std::vector<double> paints;
    int rows = 0;
    int pages = 0;
    for (int run = 0; run < 10; ++run) {
        const Clock::time_point start = Clock::now();
        AlarmsWindow window(board, journal, journal, clock.clock(), "bench", nullptr);
        FirstPaint paint(start);
        window.journal()->view()->viewport()->installEventFilter(&paint);
        window.show();
        opens.push_back(MsSince(start));
        while (paint.ms < 0) {
            QApplication::processEvents();
        }
        paints.push_back(paint.ms);
        rows = window.journal()->model()->rowCount();
        pages = window.journal()->model()->pagesRead();
    }
    std::printf("| window opened on 1,000,000 entries, 10 runs | median | max |\n|---|---|---|\n");
    std::printf("| constructed and shown | %.1f ms | %.1f ms |\n", Median(opens),
                *std::max_element(opens.begin(), opens.end()));
    std::printf("| to the journal's first paint | %.1f ms | %.1f ms |\n", Median(paints),
                *std::max_element(paints.begin(), paints.end()));
    std::printf("\nrows read to show it: %d (%d page(s) of %d)\n\n", rows, pages,
                JournalModel::kPageSize);

    AlarmsWindow window(board, journal, journal, clock.clock(), "bench", nullptr);
    window.show();
    QApplication::processEvents();
    QTableView* view = window.journal()->view();
    std::vector<double> steps;
    for (int step = 0; step < 50; ++step) {
        const Clock::time_point start = Clock::now();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QApplication::processEvents();
        steps.push_back(MsSince(start));
    }
    std::printf("| scrolled to the bottom 50 times | median | max | rows read | pages |\n"
                "|---|---|---|---|---|\n| each step | %.2f ms | %.2f ms | %d of 1,000,000 | %d |\n",
                Median(steps), *std::max_element(steps.begin(), steps.end()),
                window.journal()->model()->rowCount(), window.journal()->model()->pagesRead());

    // One hour in the middle of the year: the pages read pass over half the journal first.
    JournalFilter hour;
    hour.fromMs = kStartMs + kEntries / 2 * 30'000;
    hour.toMs = *hour.fromMs + 3600'000;
    const Clock::time_point start = Clock::now();
    window.journal()->model()->SetFilter(hour);
    QApplication::processEvents();
    std::printf("| one hour in the middle of the year, shown | %.1f ms | | %d | |\n\n",
                MsSince(start), window.journal()->model()->rowCount());
}

// What the panel does with each stored answer, as far as the journal goes: its listeners
// for alarms and events. Kept apart so that callgrind counts this alone.
[[gnu::noinline]] void JournalAnswers(PanelListeners& listeners, PanelClock& clock,
                                      std::uint16_t bits, long answers, bool flap) {
    BlockAnswer answer;
    for (long i = 0; i < answers; ++i) {
        answer.block = static_cast<std::uint8_t>(i % kBlockCount);
        answer.time = clock.Now();
        answer.registers[3] = flap && i % 2 == 0 ? static_cast<std::uint16_t>(~bits) : bits;
        listeners.Answer(answer);
    }
}

struct Listening {
    ManualClock clock{kStartMs};
    Journal journal;
    EventJournal events{journal, clock.clock()};
    AlarmBoard board{journal, clock.clock()};
    PanelListeners listeners;
    Listening() {
        listeners.Add(events);
        listeners.Add(board);
    }
};

void PerAnswer() {
    constexpr long kAnswers = 3'000'000;
    std::printf("| journalling per stored answer, GUI thread | ns per answer |\n|---|---|\n");
    for (const bool flap : {false, true}) {
        Listening listening;
        JournalAnswers(listening.listeners, listening.clock.clock(), 0x0104, 3, false);
        const Clock::time_point start = Clock::now();
        JournalAnswers(listening.listeners, listening.clock.clock(), 0x0104, kAnswers, flap);
        std::printf("| %s | %.1f |\n",
                    flap ? "every answer of block 1 flips all nine alarm bits"
                         : "no alarm changes (S and CUUR SHO active)",
                    MsSince(start) * 1e6 / kAnswers);
    }
    std::printf("\n");
}

// Ten changes a second for an hour: five alarm bits flapping with every answer, two answers
// a second, and the panel's tick every second.
void Storm() {
    Listening listening;
    const long before = ResidentKiB();
    const Clock::time_point start = Clock::now();
    BlockAnswer answer;
    answer.block = 1;
    for (long i = 0; i < 2 * 3600; ++i) {
        answer.time = listening.clock.clock().Now();
        answer.registers[3] = i % 2 == 0 ? 0x1F : 0;
        listening.listeners.Answer(answer);
        listening.clock.Advance(500);
        if (i % 2 == 1) {
            listening.listeners.Tick(listening.clock.clock().Now());
        }
    }
    std::printf("| ten alarm changes a second for an hour (36,000 changes) | |\n|---|---|\n");
    std::printf("| journal entries made | %zu |\n| journal memory | %.1f KiB |\n",
                listening.journal.size(), listening.journal.MemoryBytes() / 1024.0);
    std::printf("| resident memory grew by | %ld KiB |\n| time for the hour | %.1f ms |\n",
                ResidentKiB() - before, MsSince(start));
}

// A store of a year of a busy line, a hundred runs of ten thousand entries, as the panel
// writes it; the pages the window asks of it.
void StoreOfAMillion() {
    constexpr std::int64_t kEntries = 1'000'000;
    constexpr std::int64_t kPerRun = 10'000;
    std::string folder = (std::filesystem::temp_directory_path() / "m7-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        return;
    }
    const std::string path = folder + "/history.sqlite";
    {
        HistoryDb db(path);
        const std::int64_t line = db.LineId({"/dev/ttyUSB0", 1});
        for (std::int64_t run = 0; run < kEntries / kPerRun; ++run) {
            SqliteTransaction transaction(db.connection());
            for (std::int64_t i = 0; i < kPerRun; ++i) {
                JournalEntry entry = Made(run * kPerRun + i);
                entry.seq = static_cast<std::uint64_t>(i + 1);
                db.journal().Insert(line, {kStartMs + run * kPerRun * 30'000, entry});
            }
            transaction.Commit();
        }
        db.connection().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    struct stat info {};
    stat(path.c_str(), &info);
    std::printf("| a store with 1,000,000 journal entries (100 runs) | |\n|---|---|\n");
    std::printf("| size on disk | %.1f MiB, %.0f bytes an entry |\n",
                static_cast<double>(info.st_size) / 1048576.0,
                static_cast<double>(info.st_size) / kEntries);
    const auto timed = [&](const char* what, const JournalFilter& filter,
                           const JournalCursor& before) {
        std::vector<double> times;
        std::size_t rows = 0;
        for (int run = 0; run < 5; ++run) {
            const Clock::time_point start = Clock::now();
            JournalReader reader(path);
            rows = reader.Page(filter, before, JournalModel::kPageSize).size();
            times.push_back(MsSince(start));
        }
        std::printf("| %s, a page of %zu (opening included), median of 5 | %.2f ms |\n", what, rows,
                    Median(times));
    };
    const std::int64_t lastRun = kStartMs + (kEntries / kPerRun - 1) * kPerRun * 30'000;
    timed("the newest entries of earlier runs", {}, {lastRun + 1, 0});
    timed("half a year back", {}, {kStartMs + kEntries / 2 * 30'000, 1});
    JournalFilter commLost;
    commLost.alarm = kCommunicationLost;
    timed("\"Communication lost\" alone", commLost, {lastRun + 1, 0});
    JournalFilter hour;
    hour.fromMs = kStartMs + kEntries / 2 * 30'000;
    hour.toMs = *hour.fromMs + 3600'000;
    timed("one hour in the middle of the year", hour, {lastRun + 1, 0});
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--answers") == 0) {
        Listening listening;
        JournalAnswers(listening.listeners, listening.clock.clock(), 0x0104, std::atol(argv[2]),
                       false);
        return 0;
    }
    QApplication app(argc, argv);
    OpenOnAMillion();
    PerAnswer();
    Storm();
    StoreOfAMillion();
    return 0;
}
