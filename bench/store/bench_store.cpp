// The history store's figures:
//   - what recording costs the GUI thread per answer (the panel's history taking it from
//     the listeners: the line's name looked at, the answer stamped and queued);
//   - the store's size per day of raw answers and per year of summaries (bytes per row);
//   - queries on a store as the defaults keep a year of polling (the last 30 days raw,
//     2.6 million answers, a year of minute summaries and hourly roll-ups): the time to
//     the data of a complete frame, each from a cold start (a new connection, the file's
//     pages dropped from the system's cache) and warm (a new connection, pages cached);
//   - the export of a day and of 30 days to CSV, rows a second and resident memory.
// Usage: bench_store               (the year's store is generated into a scratch folder)
//        bench_store --record N    (only the hand-over, N answers: for callgrind)
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include "bench_measure.h"
#include "csv_export.h"
#include "file_save.h"
#include "history_reader.h"
#include "panel_history.h"
#include "sqlite_db.h"
#include "store_generator.h"
#include "text_conv.h"
#include "trend_csv.h"

namespace {

constexpr int kColumns = 800; // the plot's width in the trend window, in pixels

BlockAnswer AnswerAt(const PanelClock& clock, long i) {
    BlockAnswer answer;
    answer.block = static_cast<std::uint8_t>(i % kBlockCount);
    answer.time = clock.FromWallMs(1'797'000'000'000 + i * 1'000);
    answer.registers = PlantAnswer(answer.block, 1'797'000'000'000 + i * 1'000);
    return answer;
}

// The panel's history as the GUI thread hands it an answer, the line's name read as the
// window gives it (the port's name, the address parsed from its text).
class Recording {
public:
    Recording() {
        history_.SetLineSource([this] {
            return PanelLineName{port_,
                                 static_cast<std::uint8_t>(TextToInt(address_.toStdString()))};
        });
    }
    void Answer(const BlockAnswer& answer) { history_.Answer(answer); }
    std::uint64_t Lost() const { return history_.Status().lost; }
    BlockAnswer At(long i) const { return AnswerAt(clock_, i); }

private:
    PanelClock clock_;
    PanelHistory history_{clock_, true};
    QString port_ = QStringLiteral("/dev/ttyUSB0");
    QString address_ = QStringLiteral("1");
};

void RecordCost() {
    Recording recording;
    std::vector<double> single;
    // 5,000 answers a second at most: the writer takes them all each second.
    constexpr int kRounds = 40;
    constexpr int kPerRound = 1'000;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i) {
            const BlockAnswer answer = recording.At(round * kPerRound + i);
            const auto start = BenchClock::now();
            recording.Answer(answer);
            single.push_back(MsSince(start) * 1e6);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::printf("| hand-over of one answer (ns) | %.0f | %.0f | %.0f |\n", Median(single),
                Percentile(single, 0.99), *std::max_element(single.begin(), single.end()));
    if (recording.Lost() > 0) {
        std::printf("(%llu answers found the queue full: the figures are too low)\n",
                    static_cast<unsigned long long>(recording.Lost()));
    }
}

// For callgrind: only the hand-overs are counted.
void RecordOnly(long answers) {
    Recording recording;
    std::vector<BlockAnswer> prepared;
    for (long i = 0; i < answers; ++i) {
        prepared.push_back(recording.At(i));
    }
    CALLGRIND_TOGGLE_COLLECT;
    for (const BlockAnswer& answer : prepared) {
        recording.Answer(answer);
    }
    CALLGRIND_TOGGLE_COLLECT;
}

void Sizes(const std::string& path, const GeneratedCounts& counts, int answerDays) {
    SqliteDb db(path, 1 /* SQLITE_OPEN_READONLY */);
    SqliteStatement tables(db, "SELECT name, sum(pgsize) FROM dbstat GROUP BY name");
    std::int64_t answers = 0, minutes = 0, hours = 0, other = 0;
    while (tables.Step()) {
        const std::string name = tables.Text(0);
        (name == "answers"   ? answers
         : name == "minutes" ? minutes
         : name == "hours"   ? hours
                             : other) += tables.Int(1);
    }
    const double mb = 1e6;
    std::printf("| raw answers | %lld rows | %.1f MB | %.1f bytes a row | %.2f MB a day |\n",
                static_cast<long long>(counts.answers), answers / mb,
                static_cast<double>(answers) / counts.answers, answers / mb / answerDays);
    std::printf("| minute summaries, a year | %lld rows | %.1f MB | %.1f bytes a row | |\n",
                static_cast<long long>(counts.minutes), minutes / mb,
                static_cast<double>(minutes) / counts.minutes);
    std::printf("| hourly roll-ups, a year | %lld rows | %.2f MB | %.1f bytes a row | |\n",
                static_cast<long long>(counts.hours), hours / mb,
                static_cast<double>(hours) / counts.hours);
    std::printf("| the whole file | | %.1f MB | | |\n",
                static_cast<double>(std::filesystem::file_size(path)) / mb);
}

void DropFromCache(const std::string& path) {
    for (const std::string& file : {path, path + "-wal"}) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// Time from opening a reader to holding the frame's data.
double QueryMs(const std::string& path, bool cold,
               const std::function<void(HistoryReader&)>& query) {
    if (cold) {
        DropFromCache(path);
    }
    const auto start = BenchClock::now();
    HistoryReader reader(path);
    query(reader);
    return MsSince(start);
}

void Queries(const std::string& path, std::int64_t endMs) {
    HistoryReader probe(path);
    const std::int64_t line = probe.Lines().at(0).id;
    // The year again at columns narrower than an hour, so from minute summaries: what
    // the hourly roll-ups save.
    const struct {
        const char* name;
        std::int64_t spanMs;
        int columns;
    } spans[] = {{"1 year", 365 * kDayMs, kColumns}, {"1 year", 365 * kDayMs, 9'000},
                 {"30 days", 30 * kDayMs, kColumns}, {"7 days", 7 * kDayMs, kColumns},
                 {"1 day", kDayMs, kColumns},        {"1 hour", kHourMs, kColumns}};
    for (const auto& span : spans) {
        const auto columns = [&](HistoryReader& reader) {
            reader.Columns(line, endMs - span.spanMs, endMs, span.columns);
        };
        std::vector<double> cold, warm;
        for (int i = 0; i < 5; ++i) {
            cold.push_back(QueryMs(path, true, columns));
            warm.push_back(QueryMs(path, false, columns));
        }
        const char* tier[] = {"answers", "minutes", "hours"};
        std::printf(
            "| %s, %d columns | %s | %.1f | %.1f |\n", span.name, span.columns,
            tier[static_cast<int>(probe.TierFor(line, endMs - span.spanMs, endMs, span.columns))],
            Median(cold), Median(warm));
    }
}

void Export(const std::string& path, const std::string& folder, std::int64_t endMs) {
    HistoryReader reader(path);
    const std::int64_t line = reader.Lines().at(0).id;
    for (const auto& [name, spanMs] :
         {std::pair{"1 day", kDayMs}, std::pair{"30 days", 30 * kDayMs}}) {
        CsvRows rows(TrendCsvColumns());
        const std::string file = folder + "/export.csv";
        const long before = StatusKiB("VmRSS");
        long most = before;
        CsvExportResult result;
        QString error;
        const auto start = BenchClock::now();
        // As the window and the command line write it: through the panel's safe save.
        SaveFile(
            QString::fromStdString(file),
            [&](SaveSink& sink) {
                result = ExportCsv(
                    reader, line, endMs - spanMs, endMs, rows,
                    [&sink](QByteArrayView bytes) { return sink.Write(bytes); },
                    [&](double, qint64) {
                        most = std::max(most, StatusKiB("VmRSS"));
                        return true;
                    });
                return result.outcome == CsvExportResult::Outcome::Done;
            },
            error);
        const double ms = MsSince(start);
        std::printf(
            "| %s | %lld rows | %.0f ms | %.0f rows a second | %.1f MB | %ld / %ld / %ld KiB |\n",
            name, static_cast<long long>(result.rows), ms, result.rows / ms * 1e3,
            static_cast<double>(std::filesystem::file_size(file)) / 1e6, before, most,
            StatusKiB("VmRSS"));
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("m7-bench-store-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The panel's history and settings go to the scratch folder.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
    if (argc == 3 && std::string(argv[1]) == "--record") {
        RecordOnly(std::atol(argv[2]));
        std::filesystem::remove_all(folder);
        return 0;
    }
    std::printf("Recording on the GUI thread (40,000 answers in rounds of 1,000)\n\n"
                "| what | median | p99 | max |\n|---|---|---|---|\n");
    RecordCost();

    GeneratedStore store;
    store.path = (folder / "history.sqlite").string();
    store.endMs = 1'797'062'400'000; // 2026-12-12T08:00Z
    const auto start = BenchClock::now();
    const GeneratedCounts counts = GenerateStore(store);
    std::printf("\nA year generated in %.1f s\n", MsSince(start) / 1e3);
    const std::string& path = store.path;
    std::printf("\nStore size, a year as the defaults keep it\n\n"
                "| what | rows | size | per row | per day |\n|---|---|---|---|---|\n");
    Sizes(path, counts, store.answerDays);
    std::printf("\nThe data of a frame: a new reader to the columns' minimum and maximum (ms, "
                "median of 5)\n\n| span | rows used | cold | warm |\n|---|---|---|---|\n");
    Queries(path, store.endMs);
    std::printf("\nExport to CSV (resident memory before / most during / after)\n\n"
                "| range | rows | time | speed | file | memory |\n|---|---|---|---|---|---|\n");
    Export(path, folder.string(), store.endMs);
    std::filesystem::remove_all(folder);
    return 0;
}
