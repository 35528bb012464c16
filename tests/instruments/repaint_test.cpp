// Repaint economy: the refresh assigns every property twice a second, so assigning
// what is already shown must not repaint, and a change must repaint once.

#include "instrument_test_util.h"
#include "ti_analog_display.h"
#include "ti_analog_output.h"
#include "ti_knob.h"
#include "ti_label.h"
#include "ti_led_bar.h"
#include "ti_led_round.h"
#include "ti_linear_gauge.h"
#include "ti_switch_led.h"
#include "ti_thermometer.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// make builds the widget inside host, same makes assignments that must not repaint, and change
// makes ones that must repaint exactly once.
struct RepaintCase {
    const char* name;
    std::function<QWidget*(QWidget& host)> make;
    std::function<void(QWidget&)> same;
    std::function<void(QWidget&)> change;
};

// Builds a case for widget type W: setup gives the starting state, same assigns what is
// already shown, change assigns something that shows differently.
template <class W>
RepaintCase repaintCase(const char* name, std::function<void(W&)> setup,
                        std::function<void(W&)> same, std::function<void(W&)> change) {
    return {name,
            [setup](QWidget& host) {
                // host is the parent, so each widget is deleted with its host at the end of its
                // loop turn.
                auto* w = new W(&host);
                // The 150 × 150 area at 10, 10 lies inside the 200 × 200 host, so the widget is
                // visible and gets painted.
                w->setGeometry(10, 10, 150, 150);
                setup(*w);
                return w;
            },
            [same](QWidget& w) { same(static_cast<W&>(w)); },
            [change](QWidget& w) { change(static_cast<W&>(w)); }};
}

// The refresh assigns Stale on every tick too.
template <class W> RepaintCase staleCase(const char* name) {
    // A new widget is not stale, so assigning false must not repaint, while true must repaint
    // once.
    return repaintCase<W>(
        name, [](auto&) {}, [](auto& w) { w.setStale(false); }, [](auto& w) { w.setStale(true); });
}

std::vector<RepaintCase> repaintCases() {
    // Every case is run by the one test below; a case's same step may start from the setup state
    // or from the widget's defaults.
    return {
        repaintCase<TiLedRound>(
            "TiLedRound", [](auto& w) { w.setActiveColor(QColor(254, 0, 0)); },
            [](auto& w) {
                // While the LED is off, two nearby reds must not repaint; the test judges only
                // what is drawn.
                w.setActive(false);
                w.setActiveColor(QColor(254, 0, 0));
                w.setActiveColor(QColor(253, 0, 0)); // dims to the same 84, 0, 0
            },
            [](auto& w) { w.setActiveColor(QColor(0, 255, 0)); }),
        repaintCase<TiLedRound>(
            "TiLedRound on", [](auto&) {}, [](auto& w) { w.setActive(false); },
            [](auto& w) { w.setActive(true); }),
        repaintCase<TiSwitchLed>(
            "TiSwitchLed",
            [](auto& w) {
                w.setCaption("STOP");
                w.setActiveColor(QColor(0, 255, 0));
            },
            [](auto& w) {
                // The setup's colour and caption again, in the opposite order, must not repaint.
                w.setActiveColor(QColor(0, 255, 0));
                w.setCaption("STOP");
            },
            [](auto& w) {
                // Two changes before the events are processed must give a single paint, because Qt
                // merges pending updates of a widget.
                w.setActiveColor(QColor(255, 0, 0));
                w.setCaption("RUN");
            }),
        repaintCase<TiAnalogOutput>(
            "TiAnalogOutput", [](auto& w) { w.setValue(12.34); },
            [](auto& w) {
                w.setValue(12.34);
                w.setValue(12.3401); // shows the same text
            },
            [](auto& w) { w.setValue(12.35); }),
        repaintCase<TiAnalogDisplay>(
            "TiAnalogDisplay", [](auto& w) { w.setValue(230.0); },
            [](auto& w) {
                // Assigning 230.04 after 230.0 must not repaint, while 230.1 must, so only a
                // change the display shows counts.
                w.setValue(230.0);
                w.setValue(230.04);
            },
            [](auto& w) { w.setValue(230.1); }),
        repaintCase<TiLedBar>(
            "TiLedBar", [](auto& w) { w.setPosition(1234.0); },
            [](auto& w) { w.setPosition(100.0); }, [](auto& w) { w.setPosition(50.0); }),
        repaintCase<TiThermometer>(
            "TiThermometer", [](auto& w) { w.setPosition(150.0); },
            [](auto& w) { w.setPosition(200.0); }, [](auto& w) { w.setPosition(25.0); }),
        repaintCase<TiLinearGauge>(
            "TiLinearGauge", [](auto& w) { w.setPosition(300.0); },
            [](auto& w) {
                // This maximum with the same position must leave the picture as the setup drew it.
                w.setPositionMax(380.0);
                w.setPosition(300.0);
            },
            [](auto& w) {
                // Maximum and position change together, and the pair must still repaint only once.
                w.setPositionMax(220.0);
                w.setPosition(230.0);
            }),
        repaintCase<TiKnob>(
            "TiKnob", [](auto&) {}, [](auto& w) { w.setPosition(-1.0); },
            [](auto& w) { w.setPosition(1.0); }),
        staleCase<TiAnalogOutput>("TiAnalogOutput stale"),
        staleCase<TiAnalogDisplay>("TiAnalogDisplay stale"),
        staleCase<TiLedBar>("TiLedBar stale"),
        staleCase<TiThermometer>("TiThermometer stale"),
        staleCase<TiLinearGauge>("TiLinearGauge stale"),
        staleCase<TiLedRound>("TiLedRound stale"),
        staleCase<TiSwitchLed>("TiSwitchLed stale"),
        repaintCase<TiLabel>(
            "TiLabel", [](auto& w) { w.setCaption("TEMP"); }, [](auto& w) { w.setCaption("TEMP"); },
            [](auto& w) { w.setCaption("CUUR"); }),
    };
}

} // namespace

// Each case gets a fresh host and widget, so paints from one case cannot reach the next.
TEST(Repaint, UnchangedAssignmentsDoNotRepaintAndChangesRepaintOnce) {
    for (const RepaintCase& c : repaintCases()) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(200, 200);
        QWidget* widget = c.make(host);
        // Without focus no cursor blinks and no focus frame comes and goes.
        widget->setFocusPolicy(Qt::NoFocus);
        PaintCounter paints(*widget);
        host.show();
        // Waits until the window is on screen, so the first paints happen before counting starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Delivers the paints that are still pending from showing the window, so they are not
        // counted against the same step.
        QCoreApplication::processEvents();
        // A widget that was never painted would pass both checks below without testing anything.
        ASSERT_GT(paints.count, 0) << "the widget was never painted, so counting proves nothing";

        paints.count = 0;
        c.same(*widget);
        // The update requests made by the assignments are handled here, so any repaint they cause
        // is counted before the check.
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.count, 0);

        c.change(*widget);
        QCoreApplication::processEvents();
        // Exactly one paint: none would mean the change was missed, and two would mean a repaint
        // for each assignment.
        EXPECT_EQ(paints.count, 1);
    }
}
