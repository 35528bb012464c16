// The history export from the command line: what it writes for a range, the reason and
// the exit status for each bad argument, and a file that is either whole or not there.
#include <QBuffer>
#include <QProcess>
#include <gtest/gtest.h>

#include "export_command.h"
#include "scratch_home.h"
#include "scratch_mount.h"
#include "trend_csv.h"

namespace {

// Registered during static initialisation, so it is in place before the suite's setup; Path()
// takes the store's directory from it.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

struct Outcome {
    int status;
    QByteArray out;
    QByteArray error;
};

class ExportCommandTest : public ::testing::Test {
protected:
    // TZ is set to UTC and tzset is called so the expected rows read +00:00. The store is written
    // once for all tests: 600 answers one second apart on kLine, blocks cycling 0, 1, 2, then a
    // single answer on a second line an hour later.
    static void SetUpTestSuite() {
        qputenv("TZ", "UTC");
        tzset();
        HistoryWriter writer(TestConfig(Path()));
        writer.SetLine(kLine);
        for (int i = 0; i < 600; ++i) {
            writer.Record(Answer(kT0 + i * 1'000, static_cast<std::uint8_t>(i % 3), 1));
        }
        // That answer falls outside kTenMinutes but inside 08:00–10:00, which makes the wider
        // range ambiguous.
        writer.SetLine({"/dev/ttyS0", 9});
        writer.Record(Answer(kT0 + kHourMs, 0, 2));
    }
    static std::string Path() { return ScratchHome::Data() + "/m7-panel/history.sqlite"; }

    // The program name and option are prepended as they would be in argv; output and error are
    // captured in buffers, and the store defaults to the shared one.
    Outcome Export(QStringList arguments, const std::string& path = Path()) {
        arguments.prepend(QStringLiteral("--export-history"));
        arguments.prepend(QStringLiteral("m7-panel"));
        QBuffer out;
        QBuffer error;
        out.open(QIODevice::WriteOnly);
        error.open(QIODevice::WriteOnly);
        const int status = RunHistoryExport(arguments, QString::fromStdString(path),
                                            TrendCsvColumns(), out, error);
        return {status, out.data(), error.data()};
    }
};

const QStringList kTenMinutes{"--from", "2026-11-29T08:00", "--to", "2026-11-29T08:10"};

} // namespace

TEST_F(ExportCommandTest, ARangeOfTheOnlyLineAnsweringInIt) {
    const Outcome run = Export(kTenMinutes);
    EXPECT_EQ(run.status, 0) << run.error.data();
    EXPECT_TRUE(run.error.isEmpty());
    const QList<QByteArray> rows = run.out.split('\n');
    // A header, 600 rows, and an empty last piece after the final newline.
    ASSERT_EQ(rows.size(), 1 + 600 + 1);
    EXPECT_TRUE(rows[0].startsWith("Time,Temperature (°C),"));
    EXPECT_EQ(rows[1], "2026-11-29T08:00:00.000+00:00,,,,0.10,,,,,1,,,,,,,,,");
    EXPECT_TRUE(rows[600].startsWith("2026-11-29T08:09:59.000+00:00,"));

    // 08:05:00.500Z to 09:10+01:00 is 08:05:00.500 to 08:10 UTC: answers at 08:05:01 through
    // 08:09:59, which is 299 rows.
    const Outcome half = Export({"--from", "2026-11-29T08:05:00.500Z", "--to",
                                 "2026-11-29T09:10+01:00", "--line", "/dev/ttyUSB0:1"});
    EXPECT_EQ(half.status, 0) << half.error.data();
    EXPECT_EQ(half.out.count('\n'), 1 + 299);
}

TEST_F(ExportCommandTest, EachBadArgumentHasItsReasonAndStatus) {
    const struct {
        QStringList arguments;
        int status;
        const char* reason;
    } cases[] = {
        {{"--to", "2026-11-29T08:10"},
         2,
         "m7-panel: --from is missing (a date and time such as 2026-12-01T00:00)\n"},
        {{"--from", "yesterday", "--to", "2026-11-29T08:10"},
         2,
         "m7-panel: --from yesterday is not a date and time such as 2026-12-01T00:00\n"},
        {{"--from", "2026-11-29T08:10", "--to", "2026-11-29T08:00"},
         2,
         "m7-panel: --from must come before --to\n"},
        {kTenMinutes + QStringList{"--line", "/dev/ttyUSB0"}, 2,
         "m7-panel: --line /dev/ttyUSB0 is not PORT:ADDRESS (such as /dev/ttyUSB0:1)\n"},
        {kTenMinutes + QStringList{"--line", "COM3:300"}, 2,
         "m7-panel: --line COM3:300 is not PORT:ADDRESS (such as /dev/ttyUSB0:1)\n"},
        {kTenMinutes + QStringList{"--colour"}, 2, "m7-panel: Unknown option 'colour'.\n"},
        {kTenMinutes + QStringList{"extra"}, 2, "m7-panel: unexpected argument: extra\n"},
        {kTenMinutes + QStringList{"--line", "/dev/ttyUSB0:2"}, 1,
         "m7-panel: the store holds no line /dev/ttyUSB0:2 (it holds: /dev/ttyS0:9, "
         "/dev/ttyUSB0:1)\n"},
        {{"--from", "2026-11-29T08:00", "--to", "2026-11-29T10:00"},
         2,
         "m7-panel: answers of several lines in this range: choose one with --line "
         "(/dev/ttyS0:9, /dev/ttyUSB0:1)\n"},
    };
    // Argument errors end with status 2, a store or line that cannot be served with 1; every case
    // writes its exact reason and nothing to standard output.
    for (const auto& c : cases) {
        const Outcome run = Export(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.reason;
        EXPECT_EQ(run.error, c.reason);
        EXPECT_TRUE(run.out.isEmpty()) << c.reason;
    }
    const Outcome noStore = Export(kTenMinutes, "/nowhere/history.sqlite");
    EXPECT_EQ(noStore.status, 1);
    EXPECT_EQ(noStore.error, "m7-panel: There is no history store at /nowhere/history.sqlite.\n");
}

TEST_F(ExportCommandTest, TheFileIsWholeOrNotThere) {
    ScratchDir dir;
    const std::string file = dir / "day.csv";
    // With --out, the file must hold exactly the bytes the same export writes to standard output.
    const Outcome written =
        Export(kTenMinutes + QStringList{"--out", QString::fromStdString(file)});
    EXPECT_EQ(written.status, 0) << written.error.data();
    EXPECT_EQ(QByteArray::fromStdString(FileBytes(file)), Export(kTenMinutes).out);

    // Only the prefix is fixed, because the reason after the colon comes from the system.
    const Outcome missing =
        Export(kTenMinutes + QStringList{"--out", QString::fromStdString(dir / "no/day.csv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.error.startsWith(
        QByteArray::fromStdString("m7-panel: Could not write " + (dir / "no/day.csv") + ": ")))
        << missing.error.data();

    const std::string small = dir / "small";
    std::filesystem::create_directory(small);
    // 600 rows of about 50 bytes each exceed a 16 KiB disk, so the write runs out of space partway
    // through.
    ScratchMount disk(small, 16 * 1024);
    M7_MOUNT_OR_SKIP(disk);
    const Outcome full =
        Export(kTenMinutes + QStringList{"--out", QString::fromStdString(small + "/day.csv")});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.error.toStdString(),
              ("m7-panel: Could not write " + small + "/day.csv: No space left on device\n"));
    // An empty directory shows that neither a partial file nor any other file was left behind.
    EXPECT_TRUE(std::filesystem::is_empty(small)) << "nothing left behind";
}

// The program itself, with no display and no platform named: the export needs neither.
TEST_F(ExportCommandTest, ThePanelExportsWithoutADisplay) {
    QProcess panel;
    // The child inherits this process's environment, including the TZ=UTC set in SetUpTestSuite,
    // so its rows match the in-process export.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    panel.setProcessEnvironment(environment);
    panel.start(QStringLiteral(M7_PANEL_PATH), QStringList{"--export-history"} + kTenMinutes);
    ASSERT_TRUE(panel.waitForFinished(30'000));
    EXPECT_EQ(panel.exitCode(), 0) << panel.readAllStandardError().data();
    EXPECT_EQ(panel.readAllStandardOutput(), Export(kTenMinutes).out);
}
