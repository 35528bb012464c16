#pragma once

#include <QChartView>
#include <optional>

#include "trend_plot.h"

// Shows one TrendPlot and turns the mouse into requests in time: drag to pan, wheel to
// zoom about the pointer, double-click to follow the present again, and the time under
// the pointer while it moves over the plot.
class TrendChartView : public QChartView {
    Q_OBJECT
public:
    TrendChartView(TrendChartKind kind, QWidget* parent);

    TrendPlot* plot() const { return plot_; }

signals:
    void panRequested(qint64 deltaMs);
    void zoomRequested(qint64 anchorMs, double factor);
    void followRequested();
    void cursorMoved(std::optional<qint64> timeMs);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<qint64> TimeAt(const QPointF& viewPoint) const;

    TrendPlot* plot_;
    std::optional<qreal> dragX_;
};
