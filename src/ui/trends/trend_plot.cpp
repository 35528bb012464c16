/*
 * Draws one chart of the trend window with Qt Charts. The plot keeps a PlotLine for each TrendLine
 * of its kind, drawn as one series per segment the data breaks into, all on a shared date-time
 * axis and a value axis. Value charts fit a numeric axis to the shown data; the States chart gives
 * each bit a lane on a category axis and draws it as a filled band. Show takes either live
 * samples, searched in steady time and converted to wall time, or stored history columns. Both end
 * in ShowLines, which updates the series, the axes and the time cursor.
 */
#include "trend_plot.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QDateTime>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <limits>
#include <memory>

#include "column_segments.h"

namespace {

constexpr int kMargin = 6;
// Width of one column of low and high values; see Columns.
constexpr int kPixelsPerColumn = 2;
// A bit's lane: 0 at the lane's foot, 1 this high above it.
constexpr double kLaneHeight = 0.6;
// Thirty minutes, the longest span that still shows seconds.
constexpr qint64 kSecondsFormatUpToMs = 30 * 60 * 1000;

QList<QPointF> Points(const TrendSegment& segment, bool lanes, double lane) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(segment.size()));
    for (const TrendPoint& p : segment) {
        // A bit in lane 2 draws at 2.0 when clear and 2.6 when set, which leaves 0.4 between
        // lanes.
        const double y = lanes ? lane + kLaneHeight * p.value : p.value;
        points.append(QPointF(static_cast<qreal>(p.timeMs), y));
    }
    return points;
}

// A lane's band: filled between the bit's steps and the lane's foot. Where the bit is
// clear the two edges meet, and only the faint edge shows: the lane's baseline.
QLineSeries* StepsOf(QAbstractSeries* series) {
    auto* band = qobject_cast<QAreaSeries*>(series);
    // Value charts use plain line series; a band draws its steps with its upper series.
    return band != nullptr ? band->upperSeries() : static_cast<QLineSeries*>(series);
}

void ShowPoints(QAbstractSeries* series, const QList<QPointF>& points, double lane) {
    StepsOf(series)->replace(points);
    auto* band = qobject_cast<QAreaSeries*>(series);
    if (band != nullptr && !points.isEmpty()) {
        // The lower edge is a flat line at the lane's foot across the points' time span; an empty
        // point list leaves it as it was.
        band->lowerSeries()->replace(
            {QPointF(points.front().x(), lane), QPointF(points.back().x(), lane)});
    }
}

void ClearPoints(QAbstractSeries* series) {
    StepsOf(series)->clear();
    if (auto* band = qobject_cast<QAreaSeries*>(series)) {
        band->lowerSeries()->clear();
    }
}

// The samples' steady times as wall times.
TrendSegment OnWallClock(TrendSegment segment, const PanelClock& clock) {
    for (TrendPoint& p : segment) {
        // Segments are found in steady milliseconds, but the time axis runs on wall milliseconds.
        p.timeMs = clock.WallMs(FromSteadyMs(p.timeMs));
    }
    return segment;
}

// Times of day within a day or two, dates beyond, months beyond half a year.
QString TimeFormat(qint64 spanMs) {
    constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
    // For example, a six-hour span gets "HH:mm".
    if (spanMs <= kSecondsFormatUpToMs) {
        return QStringLiteral("HH:mm:ss");
    }
    if (spanMs <= 2 * kDayMs) {
        return QStringLiteral("HH:mm");
    }
    return spanMs <= 180 * kDayMs ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM");
}

QString UnitOf(TrendChartKind kind) {
    // The first line of this kind gives the unit; only value charts use it.
    for (const TrendLine& line : TrendLines()) {
        if (line.chart == kind) {
            return line.Unit();
        }
    }
    return {};
}

} // namespace

TrendPlot::TrendPlot(TrendChartKind kind)
    : kind_(kind), timeAxis_(new QDateTimeAxis(this)), cursor_(new QGraphicsLineItem(this)) {
    // Both axes are added before any line, because AddSegment attaches every series to both of
    // them.
    setMargins(QMargins(kMargin, 0, kMargin, 0));
    setBackgroundRoundness(0);
    layout()->setContentsMargins(0, 0, 0, 0);
    legend()->setAlignment(Qt::AlignTop);
    timeAxis_->setTickCount(7);
    addAxis(timeAxis_, Qt::AlignBottom);
    std::vector<const TrendLine*> mine;
    for (const TrendLine& line : TrendLines()) {
        if (line.chart == kind) {
            mine.push_back(&line);
        }
    }
    valueAxis_ = MakeValueAxis(mine);
    valueAxis_->setTruncateLabels(false);
    addAxis(valueAxis_, Qt::AlignLeft);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // The first line gets the highest lane: with 10 state lines, the first is in lane 9 and
        // the last in lane 0.
        AddLine(*mine[i], static_cast<double>(mine.size() - 1 - i));
    }
    cursor_->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    cursor_->setZValue(100);
    cursor_->hide();
}

// Bits get a lane each, named on the axis, the first line's on top; values a scale
// with the chart's unit.
QAbstractAxis* TrendPlot::MakeValueAxis(const std::vector<const TrendLine*>& lines) {
    if (kind_ != TrendChartKind::States) {
        auto* values = new QValueAxis(this);
        values->setTitleText(UnitOf(kind_));
        values->setLabelFormat("%.1f");
        return values;
    }
    auto* lanes = new QCategoryAxis(this);
    lanes->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    lanes->setGridLineVisible(false);
    QFont small = lanes->labelsFont();
    small.setPixelSize(10);
    lanes->setLabelsFont(small);
    for (std::size_t lane = 0; lane < lines.size(); ++lane) {
        // append needs rising values, so lanes go in from the bottom. With labels placed on the
        // value, each name sits at its band's middle, lane plus 0.3.
        lanes->append(lines[lines.size() - 1 - lane]->Label(),
                      static_cast<double>(lane) + kLaneHeight / 2);
    }
    return lanes;
}

void TrendPlot::AddLine(const TrendLine& line, double lane) {
    // A new entry has no series yet and starts shown.
    lines_.push_back({&line, {}, true, lane});
    AddSegment(lines_.back());
    const std::size_t index = lines_.size() - 1;
    for (QLegendMarker* marker : legend()->markers(lines_.back().segments.front())) {
        // Only the first series' marker is wired. A click flips the whole line's flag, looked up
        // by index at click time, and ApplyShown updates every segment.
        connect(marker, &QLegendMarker::clicked, this, [this, index] {
            lines_[index].shown = !lines_[index].shown;
            ApplyShown(lines_[index]);
        });
    }
}

void TrendPlot::AddSegment(PlotLine& plot) {
    QAbstractSeries* series = nullptr;
    if (kind_ == TrendChartKind::States) {
        series = MakeBand(*plot.line);
    } else {
        auto* line = new QLineSeries(this);
        line->setPen(QPen(plot.line->colour, 1.6));
        series = line;
    }
    // Each segment is named and so gets a legend marker; ApplyShown hides all but the first one's.
    series->setName(plot.line->Label());
    addSeries(series);
    series->attachAxis(timeAxis_);
    series->attachAxis(valueAxis_);
    plot.segments.push_back(series);
    // A new segment takes the line's current state, so a hidden line stays hidden when it gains
    // segments.
    ApplyShown(plot);
}

QAbstractSeries* TrendPlot::MakeBand(const TrendLine& line) {
    auto* band = new QAreaSeries(this);
    band->setUpperSeries(new QLineSeries(band));
    band->setLowerSeries(new QLineSeries(band));
    QColor fill = line.colour;
    // A mostly opaque fill and a faint edge, so a clear bit shows only as a thin baseline.
    fill.setAlpha(190);
    band->setBrush(fill);
    QColor edge = line.colour;
    edge.setAlpha(90);
    band->setPen(QPen(edge, 1));
    return band;
}

// A hidden line keeps its legend marker, dimmed, so it can be shown again; only the
// first segment of a line has a marker at all.
void TrendPlot::ApplyShown(PlotLine& plot) {
    for (QAbstractSeries* series : plot.segments) {
        series->setVisible(plot.shown);
        for (QLegendMarker* marker : legend()->markers(series)) {
            marker->setVisible(series == plot.segments.front());
        }
    }
    // A hidden line's marker and label drop to alpha 70 of 255.
    const int alpha = plot.shown ? 255 : 70;
    for (QLegendMarker* marker : legend()->markers(plot.segments.front())) {
        QColor colour = plot.line->colour;
        colour.setAlpha(alpha);
        marker->setBrush(colour);
        marker->setPen(QPen(colour));
        QColor text = legend()->labelColor();
        text.setAlpha(alpha);
        marker->setLabelBrush(text);
    }
}

void TrendPlot::Show(const TrendSamples& samples, const PanelClock& clock, qint64 fromMs,
                     qint64 toMs) {
    const qint64 steadyFrom = SteadyMs(clock.FromWallMs(fromMs));
    // The end is kept at least one millisecond past the start, so the range is never empty.
    const qint64 steadyTo = SteadyMs(clock.FromWallMs(std::max(toMs, fromMs + 1)));
    std::vector<std::vector<TrendSegment>> lines;
    for (const PlotLine& plot : lines_) {
        std::vector<TrendSegment> segments =
            TrendSegments(samples, plot.line->series, steadyFrom, steadyTo, Columns());
        for (TrendSegment& segment : segments) {
            segment = OnWallClock(std::move(segment), clock);
        }
        lines.push_back(std::move(segments));
    }
    ShowLines(lines, fromMs, toMs);
}

void TrendPlot::Show(const HistoryColumns& columns) {
    std::vector<std::vector<TrendSegment>> lines;
    for (const PlotLine& plot : lines_) {
        // A history with no columns gives every line no segments, and ShowLine then keeps one
        // cleared series per line.
        lines.push_back(columns.columns() > 0 ? ColumnSegments(columns, plot.line->series)
                                              : std::vector<TrendSegment>{});
    }
    ShowLines(lines, columns.fromMs, columns.toMs);
}

// A low and a high every two pixels draws as much as a lined-up pair every pixel, and
// Qt Charts' cost grows with every point of a line.
int TrendPlot::Columns() const {
    // An area 801 px wide gives 400 columns; anything under 2 px still gives 1.
    return std::max(1, static_cast<int>(plotArea().width()) / kPixelsPerColumn);
}

void TrendPlot::ShowLines(const std::vector<std::vector<TrendSegment>>& segments, qint64 fromMs,
                          qint64 toMs) {
    fromMs_ = fromMs;
    // The same one-millisecond guard keeps the divisor in PlaceCursor, TimeAt and MsPerPixel from
    // being zero.
    toMs_ = std::max(toMs, fromMs + 1);
    timeAxis_->setFormat(TimeFormat(toMs_ - fromMs_));
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(fromMs_),
                        QDateTime::fromMSecsSinceEpoch(toMs_));
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        PlotLine& plot = lines_[i];
        ShowLine(plot, segments[i]);
        // Hidden lines still get their points but do not widen the value range.
        if (!plot.shown) {
            continue;
        }
        for (const TrendSegment& segment : segments[i]) {
            for (const TrendPoint& p : segment) {
                low = std::min(low, p.value);
                high = std::max(high, p.value);
            }
        }
    }
    // With no shown point, low stays +inf and high stays -inf, which FitValues takes as nothing to
    // fit.
    FitValues(low, high);
    PlaceCursor();
}

// A line keeps as many series as it has segments now, at least the one that carries its
// legend marker: series left over from an earlier range would cost every redraw.
void TrendPlot::ShowLine(PlotLine& plot, const std::vector<TrendSegment>& segments) {
    while (plot.segments.size() < segments.size()) {
        AddSegment(plot);
    }
    while (plot.segments.size() > std::max<std::size_t>(segments.size(), 1)) {
        // removeSeries gives ownership back to the caller, so the unique_ptr deletes the series
        // once it is off the chart.
        std::unique_ptr<QAbstractSeries> spare(plot.segments.back());
        plot.segments.pop_back();
        removeSeries(spare.get());
    }
    const bool lanes = kind_ == TrendChartKind::States;
    for (std::size_t i = 0; i < plot.segments.size(); ++i) {
        if (i < segments.size()) {
            ShowPoints(plot.segments[i], Points(segments[i], lanes, plot.lane), plot.lane);
        } else if (StepsOf(plot.segments[i])->count() > 0) {
            ClearPoints(plot.segments[i]);
        }
    }
}

// The value axis follows what is shown; a flat line gets a range of one unit. Lanes
// stay where they are, whatever the series attached to them hold.
void TrendPlot::FitValues(double low, double high) {
    if (kind_ == TrendChartKind::States) {
        // With 10 lanes the range is -0.3 to 9.8, so the top band, 9.0 to 9.6, fits with room to
        // spare.
        valueAxis_->setRange(-0.3, static_cast<double>(lines_.size()) - 0.2);
        return;
    }
    // Only the infinities left by an empty range get here.
    if (low > high) {
        return;
    }
    // All values at 20.0 give 19.5 to 20.5; values from 3.2 to 3.6 give 2.9 to 3.9.
    if (high - low < 1) {
        const double middle = (low + high) / 2;
        low = middle - 0.5;
        high = middle + 0.5;
    }
    // Each change of the axis lays out its labels and every line again.
    if (fitted_ == std::pair(low, high)) {
        return;
    }
    // The fitted range is stored before applyNiceNumbers widens the axis, so the next comparison
    // is against the data's range.
    fitted_ = std::pair(low, high);
    auto* values = static_cast<QValueAxis*>(valueAxis_);
    values->setRange(low, high);
    values->applyNiceNumbers();
}

void TrendPlot::SetTimeLabelsVisible(bool visible) {
    timeAxis_->setLabelsVisible(visible);
}

QMarginsF TrendPlot::AxisRoom() {
    if (QGraphicsLayout* chartLayout = layout()) {
        // The layout is activated first, so plotArea reflects the current axis labels.
        chartLayout->activate();
    }
    const QRectF area = plotArea();
    const QMargins set = margins();
    // The room is how far the plot area sits inside the set margins on each side, taken up by the
    // axis labels.
    return {area.left() - set.left(), 0, size().width() - set.right() - area.right(), 0};
}

void TrendPlot::SetAxisRoom(const QMarginsF& widest) {
    const QMarginsF room = AxisRoom();
    // The difference is added to the base margin so this plot's area lines up with the widest:
    // with widest left 48 and this plot's 30, the left margin becomes 6 + 18 = 24.
    setMargins(QMargins(kMargin + static_cast<int>(widest.left() - room.left()), 0,
                        kMargin + static_cast<int>(widest.right() - room.right()), 0));
}

void AlignPlotAreas(const std::vector<TrendPlot*>& plots) {
    QMarginsF widest;
    // Every plot is measured before any is changed, because setting margins inside the first loop
    // would change the measurements that follow.
    for (TrendPlot* plot : plots) {
        const QMarginsF room = plot->AxisRoom();
        widest.setLeft(std::max(widest.left(), room.left()));
        widest.setRight(std::max(widest.right(), room.right()));
    }
    for (TrendPlot* plot : plots) {
        plot->SetAxisRoom(widest);
    }
}

void TrendPlot::SetCursorTime(std::optional<qint64> timeMs) {
    cursorMs_ = timeMs;
    PlaceCursor();
}

void TrendPlot::PlaceCursor() {
    const QRectF area = plotArea();
    // The cursor is hidden when no time is set or the time lies outside the shown range.
    if (!cursorMs_ || *cursorMs_ < fromMs_ || *cursorMs_ > toMs_) {
        cursor_->hide();
        return;
    }
    // For a range of 0 to 60000 ms, an area starting at 50 and 600 wide puts 15000 ms at x = 200.
    const qreal x = area.left() + area.width() * static_cast<qreal>(*cursorMs_ - fromMs_) /
                                      static_cast<qreal>(toMs_ - fromMs_);
    cursor_->setLine(x, area.top(), x, area.bottom());
    cursor_->show();
}

std::optional<qint64> TrendPlot::TimeAt(const QPointF& chartPoint) const {
    const QRectF area = plotArea();
    if (!area.contains(chartPoint)) {
        return std::nullopt;
    }
    // The inverse of PlaceCursor's mapping; points outside the plot area have no time.
    return fromMs_ + static_cast<qint64>((chartPoint.x() - area.left()) / area.width() *
                                         static_cast<qreal>(toMs_ - fromMs_));
}

qreal TrendPlot::MsPerPixel() const {
    // One hour over 600 px gives 6000 ms per pixel.
    return static_cast<qreal>(toMs_ - fromMs_) / plotArea().width();
}

std::vector<const TrendLine*> TrendPlot::ShownLines() const {
    // Lines are returned in table order, those whose shown flag is set.
    std::vector<const TrendLine*> shown;
    for (const PlotLine& plot : lines_) {
        if (plot.shown) {
            shown.push_back(plot.line);
        }
    }
    return shown;
}
