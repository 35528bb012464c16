// The panel polling the simulated controller: a new setpoint from the knob shows on the
// trend window as the output and the currents climbing.
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "sim_process.h"
#include "trends_window.h"
#include "window_fixture.h"

namespace {

// The wait period: each wait below is bounded by a small multiple of it.
constexpr int kCycleMs = 3000;

// Returns the y of the last point of the named line on any view of the given chart kind, or -1
// when no such line has points. When the line is drawn as several series, the last non-empty one
// in series order wins. Every series on the chart is cast to QLineSeries unchecked.
double LastDrawn(const TrendsWindow& window, TrendChartKind kind, const QString& name) {
    double last = -1;
    for (TrendChartView* view : window.views()) {
        if (view->plot()->kind() != kind) {
            continue;
        }
        for (QAbstractSeries* series : view->plot()->series()) {
            auto* line = static_cast<QLineSeries*>(series);
            if (line->name() == name && line->count() > 0) {
                last = line->points().back().y();
            }
        }
    }
    return last;
}

} // namespace

TEST(TrendsSim, TheKnobsSetpointClimbsOnThePlot) {
    SimProcess sim;
    // The simulator must offer a device path, or there is nothing to type into the panel.
    ASSERT_FALSE(sim.devicePath().isEmpty());
    ProtocolState state;
    RegisterImage image;
    TForm1 form(state, image);
    form.show();
    // The editable combo is cleared first so the typed path replaces any text already in it,
    // rather than being added to it.
    form.ComboBox4->clearEditText();
    QTest::keyClicks(form.ComboBox4->lineEdit(), sim.devicePath());
    QTest::mouseClick(form.BitBtn7, Qt::LeftButton);
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    // The switch caption reading RUN is the first sign the panel hears the simulator. Only then is
    // it clicked, and the click is given three cycles to turn the caption to STOP.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.iSwitchLed1->caption() == "RUN"; }, 2 * kCycleMs));
    QTest::mouseClick(form.iSwitchLed1, Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.iSwitchLed1->caption() == "STOP"; }, 3 * kCycleMs));
    // The window is opened through the form's action list, so the index depends on the order the
    // form adds its actions.
    form.actions()[1]->trigger(); // "Trends…", after "Diagnostics…"
    auto* window = form.findChild<TrendsWindow*>();
    ASSERT_NE(window, nullptr);
    // Each read refreshes the window first, so every poll of qWaitFor sees the samples gathered
    // since the last one rather than a stale plot.
    const auto output = [&] {
        window->Refresh();
        return LastDrawn(*window, TrendChartKind::Quantities, "Output quantity");
    };
    // The output starts at 50. The current is read right after the refresh that saw it, as the
    // baseline to beat.
    ASSERT_TRUE(QTest::qWaitFor([&] { return output() == 50.0; }, 2 * kCycleMs));
    const double currentBefore = LastDrawn(*window, TrendChartKind::Currents, "Current R");

    // Right of the centre is five sixths of the knob's sweep: 8333.
    const QPoint right(form.iKnob1->width() - 12, form.iKnob1->height() / 2);
    // A press and a release at the same point set the knob without any drag.
    QTest::mousePress(form.iKnob1, Qt::LeftButton, {}, right);
    QTest::mouseRelease(form.iKnob1, Qt::LeftButton, {}, right);
    // The output is given four cycles to pass 80. The current is then given two more cycles to
    // rise above its baseline.
    EXPECT_TRUE(QTest::qWaitFor([&] { return output() > 80.0; }, 4 * kCycleMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window->Refresh();
            return LastDrawn(*window, TrendChartKind::Currents, "Current R") > currentBefore;
        },
        2 * kCycleMs));
    // No refresh here: the setpoint is read from the plot as the last wait left it.
    EXPECT_GT(LastDrawn(*window, TrendChartKind::Quantities, "Setpoint"), 80.0);
}
