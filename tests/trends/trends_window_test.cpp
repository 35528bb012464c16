/*
 * Checks what the trends window draws from a TrendSamples store. Samples are filled through
 * AnswerCycles, AnswerFromImage or AddBreak, and the window reads them through a PanelClock. The
 * fixture builds samples first, then Open sets the clock and constructs the window over them.
 * Tests then move `now` and call Refresh or SetSpan to redraw. Drawn and ViewportPoint turn the
 * chart views' series and axes into points that can be compared, and mouse positions the window's
 * handlers can act on.
 */
#include <QAreaSeries>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "answer_from_image.h"
#include "block_response.h"
#include "manual_clock.h"
#include "panel_line.h"
#include "private_xdg_dirs.h"
#include "qt_print.h"
#include "save_prompts.h"
#include "small_disk.h"
#include "trend_csv.h"
#include "trend_script.h"
#include "trends_window.h"

namespace {

// One minute in milliseconds, the span Open shows.
constexpr qint64 kMinute = 60'000;

// Registered once for the whole program during static initialization. gtest owns and deletes the
// environment, and the pointer is kept only so the call runs.
const auto* const kXdgDirs = ::testing::AddGlobalTestEnvironment(new PrivateXdgDirs);

using Segments = std::vector<QList<QPointF>>;

class TrendsWindowTest : public ::testing::Test {
protected:
    // A fixed zone keeps the clock times in the readouts from depending on the machine running the
    // tests.
    void SetUp() override { UseTimeZone("UTC"); }

    // Opens the window on the samples with the clock at nowMs, showing the last minute.
    void Open(qint64 nowMs) {
        // Set before construction, so the window already reads the intended present while it
        // builds its first range.
        now = nowMs;
        window = std::make_unique<TrendsWindow>(samples, clock);
        window->show();
        window->SetSpan(kMinute);
        // Lets the show and the span change take effect, so plot areas have their geometry before
        // points are mapped onto them.
        QCoreApplication::processEvents();
    }

    // Returns the first view of that chart kind, or nullptr. Callers dereference it unchecked, so
    // the kind must exist.
    TrendChartView* View(TrendChartKind kind) const {
        for (TrendChartView* view : window->views()) {
            if (view->plot()->kind() == kind) {
                return view;
            }
        }
        return nullptr;
    }

    // The segments drawn for a line: its series that hold points; a lane's band by its steps.
    Segments Drawn(TrendChartKind kind, const QString& name) const {
        Segments segments;
        for (QAbstractSeries* series : View(kind)->plot()->series()) {
            auto* band = qobject_cast<QAreaSeries*>(series);
            auto* line = band != nullptr ? band->upperSeries() : static_cast<QLineSeries*>(series);
            if (series->name() == name && line->count() > 0) {
                segments.push_back(line->points());
            }
        }
        return segments;
    }

    // Only x comes from the time. y is replaced by the plot area's centre, so the point always
    // lands inside the plot whatever the value axis shows.
    QPoint ViewportPoint(TrendChartKind kind, qint64 timeMs) const {
        TrendChartView* view = View(kind);
        const QPointF inChart = view->plot()->mapToPosition(
            QPointF(static_cast<qreal>(timeMs), view->plot()->plotArea().center().y()));
        QPointF point = view->plot()->mapToScene(inChart);
        point.setY(view->plot()->mapToScene(view->plot()->plotArea().center()).y());
        return view->mapFromScene(point);
    }

    TrendSamples samples;
    qint64 now = 0;
    // Steady and wall time are both `now`.
    PanelClock clock{[this] { return FromSteadyMs(now); }, [this] { return now; }};
    // Declared last, so it is destroyed first, before the clock and samples it refers to.
    std::unique_ptr<TrendsWindow> window;
};

// Builds expected points from (milliseconds, value) pairs.
QList<QPointF> Points(std::initializer_list<std::pair<qint64, double>> points) {
    QList<QPointF> list;
    for (const auto& [t, v] : points) {
        list.append(QPointF(static_cast<qreal>(t), v));
    }
    return list;
}

} // namespace

// Cycles 0 to 2 give three points per line. Each point carries the time of the block answer it
// came from: setpoint at block 0, temperature and output at block 1, current and voltage at block
// 2.
TEST_F(TrendsWindowTest, EachLineShowsItsBlocksAnswers) {
    AnswerCycles(samples, 0, 3);
    Open(ScriptTime(3, 0));
    const struct {
        TrendChartKind chart;
        const char* name;
        Segments segments;
    } cases[] = {
        {TrendChartKind::Temperature,
         "Temperature",
         {Points({{ScriptTime(0, 1), 25}, {ScriptTime(1, 1), 26}, {ScriptTime(2, 1), 27}})}},
        {TrendChartKind::Quantities,
         "Output quantity",
         {Points({{ScriptTime(0, 1), 50}, {ScriptTime(1, 1), 51}, {ScriptTime(2, 1), 52}})}},
        {TrendChartKind::Quantities,
         "Setpoint",
         {Points({{ScriptTime(0, 0), 50}, {ScriptTime(1, 0), 50}, {ScriptTime(2, 0), 50}})}},
        {TrendChartKind::Currents,
         "Current T",
         {Points({{ScriptTime(0, 2), 12.7}, {ScriptTime(1, 2), 13.7}, {ScriptTime(2, 2), 14.7}})}},
        {TrendChartKind::Voltage,
         "Voltage",
         {Points(
             {{ScriptTime(0, 2), 230.1}, {ScriptTime(1, 2), 230.1}, {ScriptTime(2, 2), 230.1}})}},
    };
    // Whole segment lists are compared, so one segment per case also proves no line broke.
    for (const auto& c : cases) {
        EXPECT_EQ(Drawn(c.chart, c.name), c.segments) << c.name;
    }
}

// Bits sit in lanes: Running is the top one of ten, CUUR SHO the bottom one. Each is a band
// filled from its lane's foot up to its steps: full height while set, nothing but the
// faint edge (the baseline) while clear.
TEST_F(TrendsWindowTest, RunStateAndAlarmsAreBandsInTheirLanes) {
    AnswerCycles(samples, 0, 2);
    RegisterImage stopped = ScriptImage(2);
    // Cycle 2's answer is built with the run register cleared, so the Running band falls at that
    // answer's time.
    stopped.Registers[3] = 0;
    samples.Answer(AnswerFromImage(0, stopped, ScriptTime(2, 0)));
    Open(ScriptTime(3, 0));
    const Segments running = Drawn(TrendChartKind::States, "Running");
    ASSERT_EQ(running.size(), 1U);
    // Running sits in lane 9, and a set bit's steps stand 0.6 above the lane's foot.
    const double on = 9 + 0.6;
    // The last two points share a time: a vertical step down to the foot at 9.
    EXPECT_EQ(running[0], Points({{ScriptTime(0, 0), on},
                                  {ScriptTime(1, 0), on},
                                  {ScriptTime(2, 0), on},
                                  {ScriptTime(2, 0), 9}}));
    const Segments shorted = Drawn(TrendChartKind::States, "CUUR SHO");
    ASSERT_EQ(shorted.size(), 1U);
    // CUUR SHO sits in lane 0 and is set: 0 + 0.6. PWER is set in lane 8, and R is clear on its
    // foot at 7.
    EXPECT_EQ(shorted[0].front().y(), 0.6);
    EXPECT_EQ(Drawn(TrendChartKind::States, "PWER")[0].front().y(), 8.6);
    EXPECT_EQ(Drawn(TrendChartKind::States, "R")[0].front().y(), 7.0);

    // Listed bottom to top, so a name's index is its lane's foot.
    const QStringList lanes{"CUUR SHO", "CUUR PLO", "CUUR MAX", "TEMP LOA", "TEMP MAX",
                            "T",        "S",        "R",        "PWER",     "Running"};
    for (QAbstractSeries* series : View(TrendChartKind::States)->plot()->series()) {
        auto* band = qobject_cast<QAreaSeries*>(series);
        ASSERT_NE(band, nullptr) << series->name().toStdString();
        // Bands with no steps are skipped.
        if (band->upperSeries()->count() == 0) {
            continue;
        }
        const QList<QPointF> steps = band->upperSeries()->points();
        // indexOf gives -1 for a name not in the list, which then fails the comparison below.
        const double foot = lanes.indexOf(series->name());
        // The lower edge is a flat line at the foot, spanning exactly the steps' first and last
        // times.
        EXPECT_EQ(band->lowerSeries()->points(),
                  Points({{static_cast<qint64>(steps.front().x()), foot},
                          {static_cast<qint64>(steps.back().x()), foot}}))
            << series->name().toStdString();
        EXPECT_GE(band->brush().color().alpha(), 150) << "a band that reads at a glance";
        EXPECT_LE(band->pen().color().alpha(), 100) << "a baseline that does not";
    }
    const QList<QPointF> clearLane = Drawn(TrendChartKind::States, "R")[0];
    EXPECT_TRUE(std::all_of(clearLane.begin(), clearLane.end(), [](const QPointF& p) {
        return p.y() == 7.0;
    })) << "a clear alarm's steps lie on its foot: no band";
}

// Both ways of ending a stretch must give two segments. Missing cycles 2 to 4 is a silence of
// three cycles, while a break splits the line even with no time lost.
TEST_F(TrendsWindowTest, SilenceOrAClosedPortBreaksEveryLine) {
    const struct {
        const char* what;
        bool breakMarked;
        int resumeCycle;
    } cases[] = {
        {"a silence of three cycles", false, 5},
        {"the port closed and opened again", true, 2},
    };
    for (const auto& c : cases) {
        // Each case rebuilds the samples, and Open replaces the previous window.
        samples = TrendSamples();
        AnswerCycles(samples, 0, 2);
        if (c.breakMarked) {
            samples.AddBreak();
        }
        AnswerCycles(samples, c.resumeCycle, c.resumeCycle + 2);
        Open(ScriptTime(c.resumeCycle + 2, 0));
        const Segments temperature = Drawn(TrendChartKind::Temperature, "Temperature");
        ASSERT_EQ(temperature.size(), 2U) << c.what;
        // The first segment ends on temperature's last answer before the gap, at block 1 of cycle
        // 1.
        EXPECT_EQ(temperature[0].back().x(), ScriptTime(1, 1)) << c.what;
        EXPECT_EQ(temperature[1].front().x(), ScriptTime(c.resumeCycle, 1)) << c.what;
        for (const char* name : {"Current R", "Current S", "Current T"}) {
            const Segments current = Drawn(TrendChartKind::Currents, name);
            ASSERT_EQ(current.size(), 2U) << c.what << name;
            for (const QList<QPointF>& segment : current) {
                for (const QPointF& p : segment) {
                    // Currents near 12 to 15 must not drop to zero inside the gap.
                    EXPECT_GT(p.y(), 10.0) << c.what << name << " nothing drawn as zero";
                }
            }
        }
    }
}

TEST_F(TrendsWindowTest, FewerSegmentsLaterLeaveNoStaleLines) {
    AnswerCycles(samples, 0, 2);
    samples.AddBreak();
    AnswerCycles(samples, 2, 4);
    Open(ScriptTime(4, 0));
    ASSERT_EQ(Drawn(TrendChartKind::Voltage, "Voltage").size(), 2U);
    // Moves the range to start at cycle 3, past the stretch before the break, so only the later
    // segment stays in view.
    now = ScriptTime(3, 0) + kMinute;
    window->Refresh();
    EXPECT_EQ(Drawn(TrendChartKind::Voltage, "Voltage").size(), 1U);
}

// A day of short silences costs no more than what can be seen: a silence narrower than a
// column of the range shown is drawn within its column, and a line keeps only as many
// series as it has segments now.
TEST_F(TrendsWindowTest, LinesKeepNoMoreSeriesThanTheyShowSegments) {
    // 100 bursts of four answered cycles, each followed by six silent ones.
    for (int cycle = 0; cycle < 1000; cycle += 10) {
        AnswerCycles(samples, cycle, cycle + 4); // then silent for six cycles
    }
    Open(ScriptTime(1000, 0));
    // Counts every Voltage series, empty ones too. Unlike Drawn, this proves surplus series are
    // removed and not just cleared.
    const auto seriesOf = [this] {
        int count = 0;
        for (QAbstractSeries* series : View(TrendChartKind::Voltage)->plot()->series()) {
            count += series->name() == "Voltage" ? 1 : 0;
        }
        return count;
    };
    const struct {
        const char* what;
        qint64 span;
        std::size_t segments;
    } cases[] = {
        {"an hour: every silence is wider than a column", 60 * kMinute, 100},
        {"a day: the silences are narrower than a column", kTrendHistoryMs, 1},
        {"an hour again", 60 * kMinute, 100},
        {"a minute: the last two stretches", kMinute, 2},
    };
    // The order matters: going from an hour to a day must merge the series down, and going back
    // must split them out again.
    for (const auto& c : cases) {
        window->SetSpan(c.span);
        EXPECT_EQ(Drawn(TrendChartKind::Voltage, "Voltage").size(), c.segments) << c.what;
        EXPECT_EQ(seriesOf(), static_cast<int>(c.segments)) << c.what;
    }
}

// A break gives each current two segments, but the legend must treat Current S as one line.
TEST_F(TrendsWindowTest, TheLegendHidesAndShowsAWholeLine) {
    AnswerCycles(samples, 0, 2);
    samples.AddBreak();
    AnswerCycles(samples, 2, 4);
    Open(ScriptTime(4, 0));
    TrendPlot* plot = View(TrendChartKind::Currents)->plot();
    QList<QLineSeries*> currentS;
    for (QAbstractSeries* series : plot->series()) {
        if (series->name() == "Current S") {
            currentS.append(static_cast<QLineSeries*>(series));
        }
    }
    // At least two segments are needed, or hiding a whole line would not differ from hiding one
    // series.
    ASSERT_GE(currentS.size(), 2);
    const QList<QLegendMarker*> markers = plot->legend()->markers(currentS.front());
    ASSERT_EQ(markers.size(), 1);
    auto visibleMarkers = [&] {
        int count = 0;
        for (QLegendMarker* marker : plot->legend()->markers()) {
            count += marker->isVisible() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(visibleMarkers(), 3) << "one marker a line, not a segment";
    // Emitting the marker's signal stands in for a click without depending on where the legend is
    // laid out.
    emit markers.front()->clicked();
    for (QLineSeries* series : currentS) {
        EXPECT_FALSE(series->isVisible());
    }
    // The marker stays visible after hiding, so the line can be shown again from it.
    EXPECT_TRUE(markers.front()->isVisible());
    EXPECT_EQ(plot->ShownLines().size(), 2U);
    emit markers.front()->clicked();
    for (QLineSeries* series : currentS) {
        EXPECT_TRUE(series->isVisible());
    }
    EXPECT_EQ(visibleMarkers(), 3);
}

// Opens on 40 cycles so the minute shown is full. Tests cover following the present, zooming,
// dragging back, freezing, and returning on double-click.
TEST_F(TrendsWindowTest, TheSpanFollowsThePresentUntilTheOperatorLooksBack) {
    AnswerCycles(samples, 0, 40);
    Open(ScriptTime(40, 0));
    EXPECT_TRUE(window->following());
    EXPECT_EQ(window->toMs() - window->fromMs(), kMinute);
    now += 5000;
    window->Refresh();
    EXPECT_EQ(window->toMs(), now);

    TrendChartView* view = View(TrendChartKind::Voltage);
    const QPoint middle = ViewportPoint(TrendChartKind::Voltage, now - kMinute / 2);
    // A positive vertical angle delta of 120 is one wheel notch. Here it zooms in about the middle
    // of the range.
    const auto wheel = [&] {
        QWheelEvent event(middle, view->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &event);
    };
    wheel();
    EXPECT_TRUE(window->following()) << "zooming while following keeps the present";
    EXPECT_EQ(window->toMs(), now);
    const qint64 zoomed = window->toMs() - window->fromMs();
    EXPECT_LT(zoomed, kMinute);
    // A zoomed span matches no entry of the span list, so the combo shows empty text.
    EXPECT_EQ(window->findChild<QComboBox*>()->currentText(), "") << "no span of the list";

    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(view->viewport(), middle + QPoint(100, 0));
    // A 100-pixel drag to the right moves the range back in time and keeps its width.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, middle + QPoint(100, 0));
    EXPECT_FALSE(window->following());
    EXPECT_LT(window->toMs(), now) << "dragging right shows earlier times";
    EXPECT_EQ(window->toMs() - window->fromMs(), zoomed);

    const qint64 frozenTo = window->toMs();
    now += 5000;
    window->Refresh();
    EXPECT_EQ(window->toMs(), frozenTo) << "a range looked back at stays";
    wheel();
    EXPECT_FALSE(window->following());
    EXPECT_LT(window->toMs() - window->fromMs(), zoomed);

    // A double-click returns the window to following, with the range ending at the present.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(window->following());
    EXPECT_EQ(window->toMs(), now);

    // Choosing the full history span puts its entry back in the combo.
    window->SetSpan(kTrendHistoryMs);
    EXPECT_EQ(window->fromMs(), now - kTrendHistoryMs);
    EXPECT_EQ(window->findChild<QComboBox*>()->currentText(), "24 h");
}

TEST_F(TrendsWindowTest, TheCursorReadsOutValuesWithTheirTime) {
    AnswerCycles(samples, 0, 10);
    Open(ScriptTime(10, 0));
    // The cursor is 200 ms after block 1 of cycle 4. Setpoint, answered at block 0, shows under
    // its own time stamp, while the two quantities, answered together at block 1, share one time
    // stamp.
    const QPoint point = ViewportPoint(TrendChartKind::Quantities, ScriptTime(4, 1) + 200);
    QTest::mouseMove(View(TrendChartKind::Quantities)->viewport(), point);
    EXPECT_EQ(window->readout(), "08:00:12.000  Setpoint: 50.00 %    "
                                 "08:00:13.000  Input quantity: 56.5 %  Output quantity: 54.0 %");
    // On the States chart, bits are read out as on or off.
    const QPoint states = ViewportPoint(TrendChartKind::States, ScriptTime(4, 1));
    QTest::mouseMove(View(TrendChartKind::States)->viewport(), states);
    EXPECT_TRUE(window->readout().contains("08:00:12.000  Running: on"))
        << window->readout().toStdString();
    EXPECT_TRUE(window->readout().contains("PWER: on  R: off")) << window->readout().toStdString();
}

TEST_F(TrendsWindowTest, ExportsWriteTheRangeOnScreen) {
    AnswerCycles(samples, 0, 30);
    Open(ScriptTime(30, 0));
    QTemporaryDir dir;
    const QString csv = dir.filePath("trends.csv");
    QString error;
    ASSERT_TRUE(window->ExportCsv(csv, error)) << error.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must match TrendCsv over exactly the range on screen, which is the last minute
    // before the present.
    EXPECT_EQ(file.readAll(), TrendCsv(samples, clock, window->fromMs(), window->toMs()));
    EXPECT_EQ(window->fromMs(), ScriptTime(30, 0) - kMinute);

    const QString png = dir.filePath("trends.png");
    ASSERT_TRUE(window->SaveImage(png, error)) << error.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.height(), 500);
    // A missing folder is named in the error instead of a file being written elsewhere.
    EXPECT_FALSE(window->ExportCsv(dir.filePath("missing/trends.csv"), error));
    EXPECT_EQ(error, "Could not write " + dir.filePath("missing/trends.csv") + ": the folder " +
                         dir.filePath("missing") + " does not exist");
}

// Full from the start, or filling up part way through: no export claims success, nothing
// is left behind, and an earlier file of the same name stays as it was.
TEST_F(TrendsWindowTest, ExportsOntoAFullDiskSayWhyAndLeaveNothing) {
    AnswerCycles(samples, 0, 30);
    Open(ScriptTime(30, 0));
    window->SetSpan(10 * kMinute);
    ASSERT_GT(TrendCsv(samples, clock, window->fromMs(), window->toMs()).size(), 4096);
    // With 0 bytes free the first write fails. With 4096 the failure comes part way through.
    for (const long freeBytes : {0L, 4096L}) {
        SmallDisk disk;
        if (!disk.mounted()) {
            // Without a small disk to mount, the test is skipped rather than failed.
            GTEST_SKIP() << disk.why();
        }
        QFile earlier(disk.path("trends.png"));
        // An earlier image of the same name, which the failed save must leave unchanged.
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
        earlier.close();
        ASSERT_TRUE(disk.LeaveFree(freeBytes));
        const QStringList before = disk.Entries();
        QString error;
        EXPECT_FALSE(window->ExportCsv(disk.path("trends.csv"), error)) << freeBytes;
        EXPECT_EQ(error,
                  "Could not write " + disk.path("trends.csv") + ": No space left on device");
        EXPECT_FALSE(window->SaveImage(disk.path("trends.png"), error)) << freeBytes;
        EXPECT_EQ(error,
                  "Could not write " + disk.path("trends.png") + ": No space left on device");
        // Unchanged entries mean no partial or temporary file was left on the disk.
        EXPECT_EQ(disk.Entries(), before);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), "earlier");
    }
}

// What the operator sees after Export CSV… onto a full disk.
TEST_F(TrendsWindowTest, ExportButtonTellsTheOperatorWhyNothingWasWritten) {
    AnswerCycles(samples, 0, 30);
    Open(ScriptTime(30, 0));
    SmallDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why();
    }
    ASSERT_TRUE(disk.LeaveFree(0));
    // Answers the save dialog with this path and records the dialogs' titles and messages.
    const SavePrompts prompts(disk.path("day.csv"));
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8("Export CSV…")) {
            button->click();
        }
    }
    EXPECT_EQ(prompts.asked, QStringList{"Export CSV"});
    EXPECT_EQ(prompts.messages,
              QStringList{"Could not write " + disk.path("day.csv") + ": No space left on device"});
    // The disk's filler is its only entry, so the failed export left nothing.
    EXPECT_EQ(disk.Entries(), QStringList{"filler"});
}

// The panel polling for half an hour while the system clock is set back an hour, then
// forward 25 hours: every answer is kept, in order and without a gap, and the window
// following the present shows the last ten minutes whole, in the corrected time.
TEST(TrendsClockTest, AStepOfTheWallClockHidesReordersAndDropsNothing) {
    UseTimeZone("UTC");
    ManualClock manual(kScriptStartMs);
    ProtocolState state;
    RegisterImage image;
    PanelLine line(state, image, manual.clock());
    TrendSamples samples;
    line.listeners().Add(samples);
    constexpr int kSeconds = 30 * 60;
    for (int second = 0; second < kSeconds; ++second) {
        if (second == 10 * 60) {
            manual.StepWall(-60 * kMinute);
        } else if (second == 20 * 60) {
            manual.StepWall(25 * 60 * kMinute);
        }
        // Block answers rotate 0, 1, 2, one per second, so block 2 is answered every third second.
        state.PollPhase = static_cast<std::uint8_t>(second % 3);
        line.Delivery(BlockResponse({125, 126, 127, 2301, 0, 0, 0, 0, 0, 0}));
        // The flag is cleared after each delivery, before the clock moves on a second.
        state.ResponseReceived = 0;
        manual.Advance(1000);
    }
    // Every block 2 answer is kept: 1800 s / 3 = 600.
    ASSERT_EQ(samples.Block(2).size(), static_cast<std::size_t>(kSeconds / 3));

    TrendsWindow window(samples, manual.clock());
    window.show();
    // Start time + 1800 s + 24 h of net wall step.
    const qint64 wallNow = kScriptStartMs + kSeconds * 1000 + 24 * 60 * kMinute;
    const auto drawn = [&window] {
        std::vector<QList<QPointF>> segments;
        for (TrendChartView* view : window.views()) {
            for (QAbstractSeries* series : view->plot()->series()) {
                if (series->name() != "Voltage") {
                    continue;
                }
                auto* points = static_cast<QLineSeries*>(series);
                if (points->count() > 0) {
                    segments.push_back(points->points());
                }
            }
        }
        return segments;
    };
    window.SetSpan(10 * kMinute);
    EXPECT_EQ(window.toMs(), wallNow);
    std::vector<QList<QPointF>> segments = drawn();
    ASSERT_EQ(segments.size(), 1U) << "no gap where the clock stepped";
    // Each edge lies within one three-second cycle of the ten-minute range's ends.
    EXPECT_LE(segments[0].front().x(), static_cast<qreal>(wallNow - 10 * kMinute + 3000));
    EXPECT_GE(segments[0].back().x(), static_cast<qreal>(wallNow - 3000));

    window.SetSpan(kTrendHistoryMs);
    segments = drawn();
    ASSERT_EQ(segments.size(), 1U);
    EXPECT_LE(segments[0].front().x(), static_cast<qreal>(wallNow - kSeconds * 1000 + 3000))
        << "the first answer is still there";
    // Times never go backwards along the segment, even where the clock stepped back.
    for (qsizetype i = 1; i < segments[0].size(); ++i) {
        EXPECT_LE(segments[0][i - 1].x(), segments[0][i].x()) << "in order at " << i;
    }
}
