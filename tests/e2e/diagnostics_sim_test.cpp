// The diagnostics window open beside the panel against the simulated controller, with
// the simulator's faults: what the line does, the window shows.
#include <QAbstractItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "diagnostics_window.h"
#include "protocol_state.h"
#include "register_image.h"
#include "sim_process.h"
#include "tform1.h"

namespace {

// This is the time the panel takes to poll every block once. The waits below are built from it.
constexpr int kCycleMs = 3000;

// Holds one monitor row as read back from the view, its fields in column order.
struct Row {
    long long ms;
    QString direction;
    QString bytes;
    QString meaning;
};

} // namespace

// The fixture opens the panel's port on the simulator, switches on polling and opens the
// diagnostics window. Every test starts only after a good answer has been recorded.
class DiagnosticsSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sim.devicePath().isEmpty());
        form = std::make_unique<TForm1>(state, image);
        form->show();
        // Counts Timer1 ticks, so a test can set events against the number of polls that ran.
        QObject::connect(&form->Timer1, &QTimer::timeout, [this] { ++ticks; });
        form->ComboBox4->setCurrentText(sim.devicePath());
        // The click on BitBtn7 opens the port named in ComboBox4, as the operator does. The assert
        // fails the fixture if the port did not open.
        QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
        ASSERT_TRUE(form->Comm1.isOpen());
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
        form->ShowDiagnostics();
        // ShowDiagnostics makes the window a child of the form, which is how findChild finds it.
        window = form->findChild<DiagnosticsWindow*>();
        ASSERT_NE(window, nullptr);
        // Starting from a working line means later counts come from the fault the test switches
        // on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Count(LineEvent::GoodAnswer) > 0; }, kCycleMs));
    }

    std::uint64_t Count(LineEvent event) const {
        // Counts since the port was opened. ShowsCount expects the window to show this same
        // figure.
        return form->lineRecord().count(event, LineRecord::Span::SinceOpened);
    }
    QString Shown(LineEvent event) const {
        const auto* table = window->findChild<QTableWidget*>("counters");
        // The counters table has one row per LineEvent, in enum order, with the count in column 1.
        return table->item(static_cast<int>(event), 1)->text();
    }
    // The window shows the record's count by its next refresh.
    bool ShowsCount(LineEvent event) const {
        // Allows one refresh interval plus 300 ms for the window to catch up with the record.
        return QTest::qWaitFor([&] { return Shown(event).toULongLong() == Count(event); },
                               DiagnosticsWindow::kRefreshMs + 300);
    }
    // The monitor's rows from `fromMs` on, as the operator sees them.
    std::vector<Row> Rows(long long fromMs = 0) const {
        // Reads the table view's own model, so the test sees what the operator sees. Column 0 is
        // the time in ms since the record's origin.
        const QAbstractItemModel* model = window->findChild<QTableView*>("traffic")->model();
        std::vector<Row> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            const auto cell = [&](int column) {
                return model->index(row, column).data().toString();
            };
            // Rows before fromMs are skipped, so lines from before a fault switch are not counted.
            if (cell(0).toLongLong() >= fromMs) {
                rows.push_back({cell(0).toLongLong(), cell(1), cell(2), cell(3)});
            }
        }
        return rows;
    }
    long long NowMs() const {
        // Gives milliseconds since the record's origin, on the clock the monitor's time column
        // uses.
        return std::chrono::duration_cast<std::chrono::milliseconds>(LineClock::now() -
                                                                     form->lineRecord().origin())
            .count();
    }
    // Switches the fault and returns the time from which only it is on the line: the
    // answer to a request already sent may still come.
    long long Fault(const char* name) {
        sim.command(QString("fault ") + name);
        // The pause lets an answer to a request sent before the switch arrive first. From the
        // returned time on, only the fault shapes the rows.
        QTest::qWait(300);
        return NowMs();
    }

    SimProcess sim;
    ProtocolState state;
    RegisterImage image;
    std::unique_ptr<TForm1> form;
    DiagnosticsWindow* window = nullptr;
    int ticks = 0;
};

TEST_F(DiagnosticsSimTest, BadCrcRaisesTheMismatchCountAndShowsTheLines) {
    const std::uint64_t before = Count(LineEvent::CrcMismatch);
    const long long from = Fault("bad-crc");
    QTest::qWait(kCycleMs + 600);
    // A cycle plus 600 ms holds at least three requests, each met with a bad CRC.
    EXPECT_GE(Count(LineEvent::CrcMismatch), before + 3);
    EXPECT_TRUE(ShowsCount(LineEvent::CrcMismatch));
    int shown = 0;
    for (const Row& row : Rows(from)) {
        if (row.direction == "in") {
            EXPECT_TRUE(row.meaning.startsWith("CRC mismatch: received "))
                << row.meaning.toStdString();
            // Bytes print as hex pairs joined by single spaces, so n bytes take 3n - 1 characters.
            // For a 25-byte answer that is 74.
            EXPECT_EQ(row.bytes.size(), 25 * 3 - 1);
            ++shown;
        }
    }
    EXPECT_GE(shown, 3);
}

TEST_F(DiagnosticsSimTest, ExceptionIsShownByName) {
    const long long from = Fault("exception");
    QTest::qWait(kCycleMs);
    int shown = 0;
    for (const Row& row : Rows(from)) {
        if (row.direction == "in") {
            EXPECT_EQ(row.meaning.toStdString(),
                      "exception 04 server device failure (function 03)");
            // A 5-byte answer prints as 5 * 3 - 1 = 14 characters.
            EXPECT_EQ(row.bytes.size(), 5 * 3 - 1);
            ++shown;
        }
    }
    EXPECT_GE(shown, 2);
    EXPECT_TRUE(ShowsCount(LineEvent::ExceptionResponse));
}

// Each tick finds the request of the tick before unanswered, once.
TEST_F(DiagnosticsSimTest, SilentRaisesTheUnansweredCountOnceATick) {
    // The returned time is not needed here: this test counts ticks, not rows.
    Fault("silent");
    QTest::qWait(1200);
    // The baseline is taken after 1200 ms of silence, so from here each tick meets an unanswered
    // request and adds one event.
    const std::uint64_t unanswered = Count(LineEvent::Unanswered);
    const int ticksBefore = ticks;
    QTest::qWait(kCycleMs + 500);
    EXPECT_GE(ticks - ticksBefore, 3);
    // Three or more ticks give exactly as many Unanswered events, none counted twice.
    EXPECT_EQ(Count(LineEvent::Unanswered) - unanswered,
              static_cast<std::uint64_t>(ticks - ticksBefore));
    EXPECT_TRUE(ShowsCount(LineEvent::Unanswered));
    // The newest row is either a request just sent or the entry marking one that went unanswered,
    // depending on when the last tick ran.
    EXPECT_TRUE(Rows().back().meaning.startsWith("read block") ||
                Rows().back().meaning.startsWith("no answer to: read block"));
}

TEST_F(DiagnosticsSimTest, NoiseIsShownAsGarbageAndTheAnswersAsGood) {
    const long long from = Fault("noise");
    QTest::qWait(kCycleMs + 600);
    int garbage = 0;
    int good = 0;
    for (const Row& row : Rows(from)) {
        if (row.direction != "in") {
            continue;
        }
        if (row.meaning.startsWith("good answer, block ")) {
            ++good;
        } else {
            // A noise burst is shorter than a full 25-byte answer and comes with no request
            // waiting, so it is shown as too short. The valid answers around it are still shown as
            // good.
            EXPECT_TRUE(row.meaning.startsWith("too short: ") &&
                        row.meaning.endsWith(" of 25 bytes; nothing asked"))
                << row.meaning.toStdString();
            ++garbage;
        }
    }
    EXPECT_GE(good, 3);
    EXPECT_GE(garbage, 3);
    // Noise is never taken for a corrupt answer: no CRC mismatch is counted since the port was
    // opened.
    EXPECT_EQ(Count(LineEvent::CrcMismatch), 0u);
}

TEST_F(DiagnosticsSimTest, CommandShowsItsWriteItsEchoAndThatTheyMatch) {
    // Clicking is done only once the switch shows RUN, so the click writes the run command that
    // the assertions expect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->iSwitchLed1->caption() == "RUN"; }, 1000));
    const long long from = NowMs();
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton); // RUN: writes 0 to register 3
    // Exactly one echo match since opening: the single write and its echo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(LineEvent::EchoMatches) == 1; }, 2000));
    EXPECT_TRUE(ShowsCount(LineEvent::EchoMatches));
    const std::vector<Row> rows = Rows(from);
    const auto write = std::find_if(rows.begin(), rows.end(),
                                    [](const Row& r) { return r.meaning.startsWith("write"); });
    ASSERT_NE(write, rows.end());
    EXPECT_EQ(write->direction, "out");
    EXPECT_EQ(write->meaning.toStdString(), "write run/stop: run (register 3 = 0) at address 1");
    // The written frame is compared byte for byte, and the echo must repeat the same bytes.
    EXPECT_EQ(write->bytes.toStdString(), "01 06 00 03 00 00 79 CA");
    // The echo must be the very next row after the write, with nothing logged between them.
    const Row& echo = *(write + 1);
    EXPECT_EQ(echo.direction, "in");
    EXPECT_EQ(echo.bytes, write->bytes);
    EXPECT_TRUE(echo.meaning.startsWith("echo matches: run/stop: run (register 3 = 0), "))
        << echo.meaning.toStdString();
}

// The adapter pulled and plugged back: the record shows the loss and the reopening.
TEST(DiagnosticsReplugTest, RecordsTheLossAndTheReopening) {
    QTemporaryDir dir;
    const QString link = dir.filePath("m7-link");
    // The panel opens the port by the name link rather than by devicePath(), and the final entry's
    // text shows the reopening used that name.
    SimProcess sim({"--link", link});
    ASSERT_FALSE(sim.devicePath().isEmpty());
    ProtocolState state;
    RegisterImage image;
    TForm1 form(state, image);
    form.show();
    form.ComboBox4->setCurrentText(link);
    QTest::mouseClick(form.BitBtn7, Qt::LeftButton);
    ASSERT_TRUE(form.Comm1.isOpen());
    // After "unplug 1" the panel must notice the loss and reopen the port on its own.
    sim.command("unplug 1");
    const LineRecord& record = form.lineRecord();
    const auto count = [&](LineEvent event) {
        // SinceStart spans the whole run, so the first opening counts as PortOpened and the
        // reopening as Reconnected, not as a second PortOpened.
        return record.count(event, LineRecord::Span::SinceStart);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(LineEvent::Reconnected) == 1; }, 6000));
    EXPECT_EQ(count(LineEvent::DeviceLost), 1u);
    EXPECT_EQ(count(LineEvent::PortOpened), 1u);
    // endSeq is one past the newest entry, so endSeq() - 1 is the last one logged.
    const LineEntry& last = record.at(record.endSeq() - 1);
    EXPECT_EQ(last.event, LineEvent::Reconnected);
    // The entry's text gives the path and the line settings used for the reopening.
    EXPECT_EQ(last.text, (link + ", 19200 baud, 8N1").toStdString());
}
