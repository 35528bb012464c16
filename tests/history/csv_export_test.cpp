// The store's export against the trend window's: the same answers make the same bytes,
// in every time zone and across a change of the clocks; and the export's own ways to
// end (cancelled, a device that fails) are reported as such.
#include <gtest/gtest.h>

#include "csv_export.h"
#include "store_fixture.h"
#include "trend_csv.h"
#include "trend_lines.h"
#include "trend_script.h"

namespace {

// Collects what the export writes.
CsvWrite Into(QByteArray& out) {
    // The buffer is captured by reference and must outlive the export; returning true reports
    // every write as done.
    return [&out](QByteArrayView bytes) {
        out += bytes;
        return true;
    };
}

// One block answer as the script makes it: the block that answered, the whole register image at
// that moment, and its time.
struct Scripted {
    std::uint8_t block;
    RegisterImage image;
    qint64 timeMs;
};

// Copies the block's registers, starting at FirstRegisterOf(block), into the per-block shape the
// writer records.
HistoryRegisters BlockOf(const RegisterImage& image, std::uint8_t block) {
    HistoryRegisters registers{};
    for (std::uint8_t i = 0; i < kBlockRegisterCount; ++i) {
        registers[i] = image[static_cast<std::uint8_t>(FirstRegisterOf(block) + i)];
    }
    return registers;
}

// Every block in cycles [0, cycles), starting at startMs, values changing every cycle.
std::vector<Scripted> Script(qint64 startMs, int cycles) {
    std::vector<Scripted> script;
    for (int c = 0; c < cycles; ++c) {
        for (std::uint8_t block = 0; block < kBlockCount; ++block) {
            // Cycle c starts c × 3000 ms in, each block 1000 ms after the previous one, plus c % 7
            // ms so row times vary in their milliseconds; cycle 8, block 2 is at startMs + 24000 +
            // 2000 + 1.
            script.push_back({block, ScriptImage(c), startMs + c * 3'000 + block * 1'000 + c % 7});
        }
    }
    return script;
}

class CsvExportTest : public ::testing::Test {
protected:
    QByteArray FromStore(qint64 fromMs, qint64 toMs) {
        HistoryReader reader(path_);
        CsvRows rows(TrendCsvColumns());
        QByteArray out;
        const CsvExportResult result =
            ExportCsv(reader, reader.FindLine(kLine).value_or(0), fromMs, toMs, rows, Into(out));
        EXPECT_EQ(result.outcome, CsvExportResult::Outcome::Done);
        return out;
    }
    void Store(const std::vector<Scripted>& script) {
        // The writer goes out of scope when Store returns, before FromStore opens a reader on the
        // same file.
        HistoryWriter writer(TestConfig(path_));
        writer.SetLine(kLine);
        for (const Scripted& s : script) {
            writer.Record(HistoryAnswer{s.timeMs, s.block, BlockOf(s.image, s.block)});
        }
    }

    ScratchDir dir_;
    // Declared after dir_ so it is built from an existing directory.
    std::string path_ = dir_ / "history.sqlite";
};

} // namespace

TEST_F(CsvExportTest, TheStoresExportIsTheTrendWindowsByteForByte) {
    // 2026-10-25T01:00Z: central Europe's clocks go back from 03:00 to 02:00.
    const qint64 clocksBack = 1'792'890'000'000;
    // The last case starts 90 s before the clocks go back, so its 60 cycles (180 s) span the
    // change.
    const struct {
        const char* tz;
        qint64 startMs;
    } cases[] = {
        {"UTC", kScriptStartMs},
        {"IST-5:30", kScriptStartMs},
        {"EST5", kScriptStartMs},
        {"CET-1CEST,M3.5.0,M10.5.0/3", clocksBack - 90'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        UseTimeZone(c.tz);
        // Each zone starts from an empty store, so only that zone's script is exported.
        std::filesystem::remove(path_);
        const std::vector<Scripted> script = Script(c.startMs, 60);
        TrendSamples samples;
        for (const Scripted& s : script) {
            samples.Answer(AnswerFromImage(s.block, s.image, s.timeMs));
        }
        Store(script);
        const qint64 lastMs = script.back().timeMs;
        const QByteArray window = TrendCsv(samples, ScriptClock(), c.startMs, lastMs);
        // The store is asked up to one millisecond past the last answer, so that answer falls in
        // its range.
        EXPECT_EQ(FromStore(c.startMs, lastMs + 1), window);
        // A header plus 60 cycles × 3 blocks = 180 rows.
        EXPECT_EQ(window.count('\n'), 1 + 180);
    }
    UseTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The store still holds the CET case's script. Around the change, cycle 29 block 2 lands 999
    // ms before clocksBack (02:59:59.001+02:00) and cycle 30 block 0 lands 2 ms after it
    // (02:00:00.002+01:00): the same local hour with two offsets.
    const QByteArray around = FromStore(clocksBack - 1'000, clocksBack + 1'000);
    EXPECT_TRUE(around.contains("\n2026-10-25T02:59:59.001+02:00,")) << around.data();
    EXPECT_TRUE(around.contains("\n2026-10-25T02:00:00.002+01:00,")) << around.data();
}

TEST_F(CsvExportTest, ProgressGoesForwardAndCanStopTheExport) {
    // 20 000 cycles of three blocks give the 60 000 rows checked below.
    Store(Script(kT0, 20'000));
    HistoryReader reader(path_);
    const std::int64_t line = reader.FindLine(kLine).value();
    const qint64 toMs = kT0 + 20'000 * 3'000;
    std::vector<double> seen;
    CsvRows rows(TrendCsvColumns());
    QByteArray all;
    const CsvExportResult done =
        ExportCsv(reader, line, kT0, toMs, rows, Into(all), [&](double fraction, qint64) {
            seen.push_back(fraction);
            return true;
        });
    EXPECT_EQ(done.rows, 60'000);
    // Progress is reported at least three times, never goes back, and stays strictly between 0 and
    // 1.
    ASSERT_GE(seen.size(), 3U);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_LT(seen.back(), 1.0);

    QByteArray part;
    const CsvExportResult cancelled =
        ExportCsv(reader, line, kT0, toMs, rows, Into(part), [](double, qint64) { return false; });
    EXPECT_EQ(cancelled.outcome, CsvExportResult::Outcome::Cancelled);
    EXPECT_LT(cancelled.rows, 60'000);
    EXPECT_EQ(part, all.left(part.size()));

    int pieces = 0;
    const CsvExportResult failed = ExportCsv(reader, line, kT0, toMs, rows,
                                             [&pieces](QByteArrayView) { return ++pieces < 2; });
    EXPECT_EQ(failed.outcome, CsvExportResult::Outcome::WriteFailed);
    EXPECT_EQ(pieces, 2) << "nothing more is written after a failure";
}
