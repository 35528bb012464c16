// The stale look, the same on every instrument: the last value stays, its marks turn grey,
// and a dashed outline says "old" without relying on colour. Switched off, the widget is
// pixel for pixel the one that was never stale.

#include "ti_analog_display.h"
#include "ti_analog_output.h"
#include "ti_led_bar.h"
#include "ti_led_round.h"
#include "ti_linear_gauge.h"
#include "ti_switch_led.h"
#include "ti_thermometer.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

const QColor kGrey(128, 128, 128);

int Lightness(QRgb pixel) {
    return qGray(pixel);
}

// A pixel of the stale grey, give or take the smoothing of a round edge.
bool Grey(QRgb pixel) {
    const auto near = [](int c) { return std::abs(c - kGrey.red()) <= 30; };
    return near(qRed(pixel)) && near(qGreen(pixel)) && near(qBlue(pixel));
}

// How many times the points cross between the stale grey and anything else: a dashed
// grey line crosses twice a dash, a solid or shaded one hardly ever.
int Crossings(const QImage& image, const std::vector<QPoint>& points) {
    int crossings = 0;
    bool grey = Grey(image.pixel(points.front()));
    for (const QPoint& p : points) {
        const bool now = Grey(image.pixel(p));
        crossings += now != grey ? 1 : 0;
        grey = now;
    }
    return crossings;
}

std::vector<QPoint> TopEdge(const QImage& image) {
    std::vector<QPoint> points;
    for (int x = 0; x < image.width(); ++x) {
        points.emplace_back(x, 0);
    }
    return points;
}

// The middle of a round LED's rim, all the way round.
std::vector<QPoint> Ring(const QImage& image) {
    const double side = std::min(image.width(), image.height());
    const double radius = side / 2 - std::max(1.0, side * 0.12) / 2;
    std::vector<QPoint> points;
    for (int degree = 0; degree < 360; degree += 3) {
        const double a = degree * std::numbers::pi / 180;
        // The pixel the point lies in.
        points.emplace_back(
            static_cast<int>(std::floor(image.width() / 2.0 + radius * std::cos(a))),
            static_cast<int>(std::floor(image.height() / 2.0 + radius * std::sin(a))));
    }
    return points;
}

bool Contains(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

int DarkestInside(const QImage& image, int inset) {
    int darkest = 255;
    for (int y = inset; y < image.height() - inset; ++y) {
        for (int x = inset; x < image.width() - inset; ++x) {
            darkest = std::min(darkest, Lightness(image.pixel(x, y)));
        }
    }
    return darkest;
}

struct StaleCase {
    const char* name;
    std::function<QWidget*(QWidget& host)> make;
    std::function<std::vector<QPoint>(const QImage&)> outline;
    // What the healthy and the stale picture must show of the value.
    std::function<void(const QImage& healthy, const QImage& stale)> marks;
};

template <class W>
std::function<QWidget*(QWidget&)> Maker(QSize size, std::function<void(W&)> setup) {
    return [size, setup](QWidget& host) {
        auto* w = new W(&host);
        w->resize(size);
        w->setFocusPolicy(Qt::NoFocus);
        setup(*w);
        return w;
    };
}

// The colour that shows the value in the healthy picture is gone from the stale one.
std::function<void(const QImage&, const QImage&)> ColourGone(QColor colour) {
    return [colour](const QImage& healthy, const QImage& stale) {
        EXPECT_TRUE(Contains(healthy, colour));
        EXPECT_FALSE(Contains(stale, colour));
        EXPECT_TRUE(Contains(stale, kGrey));
    };
}

// A lamp keeps its colour: the alarm it shows is the last one known.
std::function<void(const QImage&, const QImage&)> PixelKept(QPoint at) {
    return [at](const QImage& healthy, const QImage& stale) {
        EXPECT_EQ(stale.pixel(at), healthy.pixel(at));
    };
}

std::vector<StaleCase> Cases() {
    return {
        {"TiAnalogDisplay", Maker<TiAnalogDisplay>({57, 21}, [](auto& w) { w.setValue(12.3); }),
         TopEdge, ColourGone(QColor(0, 255, 255))},
        {"TiAnalogOutput", Maker<TiAnalogOutput>({57, 21}, [](auto& w) { w.setValue(43.21); }),
         TopEdge,
         [](const QImage& healthy, const QImage& stale) {
             EXPECT_LT(DarkestInside(healthy, 2), 60) << "black digits";
             EXPECT_GT(DarkestInside(stale, 2), 100) << "grey digits";
         }},
        {"TiLedBar", Maker<TiLedBar>({25, 153}, [](auto& w) { w.setPosition(50); }), TopEdge,
         ColourGone(QColor(0, 255, 0))},
        {"TiThermometer", Maker<TiThermometer>({100, 150}, [](auto& w) { w.setPosition(50); }),
         TopEdge, ColourGone(QColor(255, 0, 0))},
        {"TiLinearGauge", Maker<TiLinearGauge>({60, 96}, [](auto& w) { w.setPosition(200); }),
         TopEdge, ColourGone(QColor(0, 0, 255))},
        {"TiSwitchLed",
         Maker<TiSwitchLed>({177, 28},
                            [](auto& w) {
                                w.setCaption("STOP");
                                w.setActive(true);
                            }),
         TopEdge,
         [](const QImage& healthy, const QImage& stale) {
             EXPECT_EQ(stale.pixel(88, 21), healthy.pixel(88, 21)) << "the LED strip stays";
             EXPECT_TRUE(Contains(stale, kGrey)) << "grey caption";
         }},
        {"TiLedRound",
         Maker<TiLedRound>({20, 20},
                           [](auto& w) {
                               w.setActiveColor(QColor(255, 0, 0));
                               w.setActive(true);
                           }),
         Ring, PixelKept({10, 10})},
    };
}

QImage Picture(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void SetStale(QWidget& widget, bool stale) {
    ASSERT_TRUE(widget.setProperty("Stale", stale)) << "a design property";
}

} // namespace

TEST(StaleLook, GreyMarksInADashedOutlineAndBackToTheHealthyLook) {
    for (const StaleCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(200, 200);
        QWidget* never = c.make(host);
        QWidget* widget = c.make(host);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const QImage healthy = Picture(*never);
        ASSERT_EQ(Picture(*widget), healthy);
        EXPECT_FALSE(widget->property("Stale").toBool()) << "healthy until told";

        SetStale(*widget, true);
        const QImage stale = Picture(*widget);
        EXPECT_NE(stale, healthy);
        EXPECT_LE(Crossings(healthy, c.outline(healthy)), 2) << "a solid outline";
        EXPECT_GE(Crossings(stale, c.outline(stale)), 6) << "a dashed outline";
        c.marks(healthy, stale);

        SetStale(*widget, false);
        EXPECT_EQ(Picture(*widget), healthy) << "as if it had never been stale";
    }
}
