// The trend window over the history store: what memory has not held since the panel
// started comes from the store, at once after a restart, over spans up to a year and
// ranges anywhere in the history, with its gaps.
#include <QAreaSeries>
#include <QComboBox>
#include <QLineSeries>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "panel_history.h"
#include "scratch_home.h"
#include "trend_script.h"
#include "trends_window.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;

class TrendsHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTimeZone("UTC");
        QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel")).clear();
        std::filesystem::remove_all(ScratchHome::Data());
    }

    // Two hours of answers, one a second, the blocks in turn, ten minutes silent after
    // the first half hour; the panel's clock at their end.
    void RecordTwoHours() {
        HistoryWriter writer(TestConfig(ScratchHome::Data() + "/m7-panel/history.sqlite"));
        writer.SetLine(kLine);
        for (qint64 t = kT0; t < kT0 + 2 * kHour; t += 1'000) {
            if (t < kT0 + 30 * kMinute || t >= kT0 + 40 * kMinute) {
                writer.Record(Answer(t, static_cast<std::uint8_t>(t / 1'000 % 3), 2));
            }
        }
        now = kT0 + 2 * kHour;
    }

    void Open() {
        history = std::make_unique<PanelHistory>(clock, true);
        window = std::make_unique<TrendsWindow>(samples, clock, history.get());
        window->resize(880, 900);
        window->show();
        QCoreApplication::processEvents();
    }

    // Waits for the store's answer to what the window shows now.
    bool Drawn(const std::function<void()>& ask) {
        QSignalSpy drawn(window.get(), &TrendsWindow::drawnFromStore);
        ask();
        return !drawn.isEmpty() || drawn.wait(10'000);
    }

    std::vector<QList<QPointF>> Segments(TrendChartKind kind, const QString& name) const {
        std::vector<QList<QPointF>> segments;
        for (TrendChartView* view : window->views()) {
            for (QAbstractSeries* series : view->plot()->series()) {
                // A lane's band is drawn by its steps, its upper edge.
                auto* band = qobject_cast<QAreaSeries*>(series);
                auto* line =
                    band != nullptr ? band->upperSeries() : static_cast<QLineSeries*>(series);
                if (view->plot()->kind() == kind && series->name() == name && line->count() > 0) {
                    segments.push_back(line->points());
                }
            }
        }
        return segments;
    }

    qint64 now = 0;
    PanelClock clock{[this] { return FromSteadyMs(now); }, [this] { return now; }};
    TrendSamples samples;
    std::unique_ptr<PanelHistory> history;
    std::unique_ptr<TrendsWindow> window;
};

} // namespace

TEST_F(TrendsHistoryTest, AfterARestartThePastDayIsThereAtOnce) {
    RecordTwoHours();
    Open();
    ASSERT_TRUE(Drawn([&] { window->SetSpan(24 * kHour); }));
    EXPECT_TRUE(window->fromStore());
    const auto day = Segments(TrendChartKind::Temperature, QStringLiteral("Temperature"));
    ASSERT_EQ(day.size(), 2U) << "ten silent minutes break the line";
    // Drawn at the middles of columns of some four minutes.
    EXPECT_NEAR(day.front().front().x(), static_cast<qreal>(kT0), 5 * kMinute);
    EXPECT_NEAR(day.back().back().x(), static_cast<qreal>(now), 5 * kMinute);
    EXPECT_DOUBLE_EQ(day.front().front().y(), 22.0);
}

TEST_F(TrendsHistoryTest, MemoryDrawsWhatItHeldSinceTheStartTheStoreTheRest) {
    RecordTwoHours();
    for (qint64 t = now - 5 * kMinute; t < now; t += 1'000) {
        samples.Answer(
            AnswerFromImage(static_cast<std::uint8_t>(t / 1'000 % 3), ScriptImage(1), t));
    }
    Open();
    window->SetSpan(kMinute);
    EXPECT_FALSE(window->fromStore());
    EXPECT_DOUBLE_EQ(
        Segments(TrendChartKind::Temperature, QStringLiteral("Temperature")).front().front().y(),
        26.0)
        << "the samples' temperature, not the store's";
    ASSERT_TRUE(Drawn([&] { window->SetSpan(60 * kMinute); }));
    EXPECT_TRUE(window->fromStore());

    // Back to memory before the store answers: its late answer is not drawn.
    window->SetSpan(24 * kHour);
    window->SetSpan(kMinute);
    QTest::qWait(300);
    EXPECT_FALSE(window->fromStore());
    EXPECT_DOUBLE_EQ(
        Segments(TrendChartKind::Temperature, QStringLiteral("Temperature")).front().front().y(),
        26.0);
}

TEST_F(TrendsHistoryTest, ARangeAnywhereInTheHistory) {
    RecordTwoHours();
    Open();
    ASSERT_TRUE(Drawn([&] { window->SetRange(kT0 + 20 * kMinute, kT0 + 50 * kMinute); }));
    EXPECT_FALSE(window->following());
    EXPECT_EQ(window->fromMs(), kT0 + 20 * kMinute);
    const auto range = Segments(TrendChartKind::Voltage, QStringLiteral("Voltage"));
    ASSERT_EQ(range.size(), 2U);
    EXPECT_LT(range.front().back().x(), static_cast<qreal>(kT0 + 30 * kMinute));
    EXPECT_GT(range.back().front().x(), static_cast<qreal>(kT0 + 40 * kMinute));

    TrendChartView* view = window->views().front();
    emit view->cursorMoved(kT0 + 25 * kMinute);
    EXPECT_TRUE(window->readout().startsWith(QStringLiteral("2026-11-29 08:2")))
        << window->readout().toStdString();
    EXPECT_TRUE(window->readout().contains(QStringLiteral("Temperature: 22 °C")))
        << window->readout().toStdString();
}

TEST_F(TrendsHistoryTest, SpansOfDaysAndAYearWithAStoreOnly) {
    Open();
    const auto spans = [](const TrendsWindow& w) {
        QStringList texts;
        const auto* combo = w.findChild<QComboBox*>();
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    EXPECT_EQ(spans(*window),
              (QStringList{"1 min", "10 min", "60 min", "24 h", "7 days", "30 days", "1 year"}));
    TrendsWindow memoryOnly(samples, clock);
    EXPECT_EQ(spans(memoryOnly), (QStringList{"1 min", "10 min", "60 min", "24 h"}));
}
