#pragma once

#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsLineItem>
#include <QLineSeries>
#include <optional>
#include <utility>
#include <vector>

#include "history_reader.h"
#include "panel_clock.h"
#include "trend_lines.h"

// One chart of the trend window: the lines of one unit over a time range, each drawn
// as one series per unbroken segment. Bits (run state, alarms) are drawn in lanes: a
// filled band while set, a faint baseline while clear. Clicking a line's legend marker
// hides or shows the line.
class TrendPlot : public QChart {
    Q_OBJECT
public:
    explicit TrendPlot(TrendChartKind kind);

    TrendChartKind kind() const { return kind_; }
    // The samples from fromMs to toMs, wall time.
    void Show(const TrendSamples& samples, const PanelClock& clock, qint64 fromMs, qint64 toMs);
    // The store's columns of a range, each a stroke from its lowest to its highest value.
    void Show(const HistoryColumns& columns);
    // How many columns a range is drawn in: one every two pixels of the plot area.
    int Columns() const;
    void SetTimeLabelsVisible(bool visible);
    void SetCursorTime(std::optional<qint64> timeMs);
    // The room the value labels take left of the plot area and the time labels right of
    // it, laid out now; setting the widest of stacked charts lines their plot areas up.
    QMarginsF AxisRoom();
    void SetAxisRoom(const QMarginsF& widest);
    // The time under a point of the chart, when the point is over the plot area.
    std::optional<qint64> TimeAt(const QPointF& chartPoint) const;
    qreal MsPerPixel() const;
    std::vector<const TrendLine*> ShownLines() const;

private:
    struct PlotLine {
        const TrendLine* line;
        std::vector<QAbstractSeries*> segments; // the first carries the legend marker
        bool shown = true;
        double lane = 0; // bits: the height of the line's lane
    };

    QAbstractAxis* MakeValueAxis(const std::vector<const TrendLine*>& lines);
    void AddLine(const TrendLine& line, double lane);
    void AddSegment(PlotLine& plot);
    QAbstractSeries* MakeBand(const TrendLine& line);
    void ApplyShown(PlotLine& plot);
    // segments: in wall time.
    void ShowLines(const std::vector<std::vector<TrendSegment>>& segments, qint64 fromMs,
                   qint64 toMs);
    void ShowLine(PlotLine& plot, const std::vector<TrendSegment>& segments);
    void FitValues(double low, double high);
    void PlaceCursor();

    TrendChartKind kind_;
    QDateTimeAxis* timeAxis_;
    QAbstractAxis* valueAxis_;
    QGraphicsLineItem* cursor_;
    std::vector<PlotLine> lines_;
    std::optional<qint64> cursorMs_;
    std::optional<std::pair<double, double>> fitted_; // the values the axis was fitted to
    qint64 fromMs_ = 0;
    qint64 toMs_ = 1;
};

// Lines up the plot areas of stacked charts, so one time is at one x in all of them.
void AlignPlotAreas(const std::vector<TrendPlot*>& plots);
