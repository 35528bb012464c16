/*
 * Paints a vertical gauge from TiRangeWidget's range and position: a scale line, minor and major
 * ticks with labels from the ti helpers, a triangular pointer, and a dashed frame when stale.
 * scaleX and yAt map the range onto the widget, so every drawing step uses the same geometry.
 */
#include "ti_linear_gauge.h"

#include "ti_support.h"

#include <QPainter>
#include <QPolygonF>

namespace {

constexpr double majorTick = 6.0;
constexpr double minorTick = 3.0;
constexpr double pointerLength = 10.0;
constexpr double pointerHalfHeight = 5.0;

} // namespace

TiLinearGauge::TiLinearGauge(QWidget* parent) : TiRangeWidget(380.0, parent) {}

void TiLinearGauge::setPointerColor(const QColor& color) {
    if (color == m_pointerColor) {
        return;
    }
    m_pointerColor = color;
    update();
}

void TiLinearGauge::setStale(bool stale) {
    if (stale == m_stale) {
        return;
    }
    m_stale = stale;
    update();
}

QSize TiLinearGauge::sizeHint() const {
    return {60, 96};
}

// The scale line stands right of the labels, leaving room for the pointer beyond it.
double TiLinearGauge::scaleX() const {
    // The pointer's length plus 6 pixels is kept clear on the right; at the 60-pixel hint width
    // the scale sits at x = 44.
    return width() - pointerLength - 6.0;
}

double TiLinearGauge::yAt(double value) const {
    // The margin is half a label's height or the pointer's half height, whichever is larger, plus
    // one pixel, so neither is clipped at the ends.
    const double margin = qMax(pointerHalfHeight, fontMetrics().height() / 2.0) + 1.0;
    const double top = margin;
    const double bottom = height() - margin;
    // A fraction of 0 lands on bottom and a fraction of 1 on top.
    return bottom - fractionOf(value) * (bottom - top);
}

void TiLinearGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawScale(painter);
    drawTicks(painter);
    drawPointer(painter);
    // The frame is drawn last, so it lies over the ticks and the pointer.
    if (m_stale) {
        ti::drawStaleFrame(painter, rect());
    }
}

void TiLinearGauge::drawScale(QPainter& painter) const {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawLine(QPointF(scaleX(), yAt(positionMax())), QPointF(scaleX(), yAt(positionMin())));
}

void TiLinearGauge::drawTicks(QPainter& painter) const {
    const double x = scaleX();
    const QList<double> majors = ti::majorTicks(positionMin(), positionMax(), 4);
    // Minor ticks come first and reuse the pen that drawScale set, so the major ticks and labels
    // are drawn over them.
    for (double tick : ti::minorTicks(positionMin(), positionMax(), majors, 2)) {
        painter.drawLine(QPointF(x - minorTick, yAt(tick)), QPointF(x, yAt(tick)));
    }
    const double half = fontMetrics().height() / 2.0;
    for (double tick : majors) {
        const double y = yAt(tick);
        painter.drawLine(QPointF(x - majorTick, y), QPointF(x, y));
        // Each label is right-aligned in a box that ends two pixels left of its major tick and is
        // centred on the tick's y.
        const QRectF box(0.0, y - half, x - majorTick - 2.0, 2 * half);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, ti::tickLabel(tick));
    }
}

// A triangle beside the scale, its tip on the scale line at the position.
void TiLinearGauge::drawPointer(QPainter& painter) const {
    const double x = scaleX() + 1.0;
    const double y = yAt(position());
    const QPolygonF triangle{QPointF(x, y), QPointF(x + pointerLength, y - pointerHalfHeight),
                             QPointF(x + pointerLength, y + pointerHalfHeight)};
    const QColor colour = m_stale ? ti::staleGrey() : m_pointerColor;
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
}
