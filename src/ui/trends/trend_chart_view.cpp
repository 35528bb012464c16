/*
 * Turns mouse input on one trend chart into requests in time. Each event point is mapped from view
 * to scene to chart coordinates, and the plot then converts it to a time, so only points inside
 * the plot area count. Dragging keeps the last x and emits each step as a pan in milliseconds. The
 * wheel emits a zoom factor about the time under the pointer. Every event except a handled wheel
 * turn is then passed on to QChartView.
 */
#include "trend_chart_view.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// One wheel notch shows a fifth less time, or a quarter more.
constexpr double kZoomInPerNotch = 0.8;
// Qt reports wheel turns in eighths of a degree, 120 for a usual notch.
constexpr int kNotch = 120;

} // namespace

// The view owns the chart it is made with (and makes no default chart to replace).
TrendChartView::TrendChartView(TrendChartKind kind, QWidget* parent)
    : QChartView(new TrendPlot(kind), parent), plot_(static_cast<TrendPlot*>(chart())) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    setMouseTracking(true);
    setMinimumHeight(120);
}

std::optional<qint64> TrendChartView::TimeAt(const QPointF& viewPoint) const {
    return plot_->TimeAt(plot_->mapFromScene(mapToScene(viewPoint.toPoint())));
}

void TrendChartView::mousePressEvent(QMouseEvent* event) {
    // A drag starts only when the press lands inside the plot area.
    if (event->button() == Qt::LeftButton && TimeAt(event->position())) {
        dragX_ = event->position().x();
        setCursor(Qt::ClosedHandCursor);
    }
    QChartView::mousePressEvent(event);
}

void TrendChartView::mouseMoveEvent(QMouseEvent* event) {
    if (dragX_) {
        const qreal dx = event->position().x() - *dragX_;
        dragX_ = event->position().x();
        // The sign is flipped, so dragging right asks for earlier times: 10 px at 500 ms per pixel
        // emits a pan of -5000.
        emit panRequested(-std::llround(dx * plot_->MsPerPixel()));
    }
    emit cursorMoved(TimeAt(event->position()));
    QChartView::mouseMoveEvent(event);
}

void TrendChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragX_.reset();
        unsetCursor();
    }
    QChartView::mouseReleaseEvent(event);
}

void TrendChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (TimeAt(event->position())) {
        emit followRequested();
    }
    QChartView::mouseDoubleClickEvent(event);
}

void TrendChartView::wheelEvent(QWheelEvent* event) {
    const std::optional<qint64> anchor = TimeAt(event->position());
    const int delta = event->angleDelta().y();
    if (anchor && delta != 0) {
        // The factor is 0.8 raised to the number of notches: one notch forward (120) gives 0.8,
        // one back (-120) gives 1.25, and half a notch gives about 0.894.
        emit zoomRequested(*anchor, std::pow(kZoomInPerNotch, static_cast<double>(delta) / kNotch));
        event->accept();
        return;
    }
    QChartView::wheelEvent(event);
}

void TrendChartView::leaveEvent(QEvent* event) {
    // Leaving the view clears the time cursor of every listener.
    emit cursorMoved(std::nullopt);
    QChartView::leaveEvent(event);
}
