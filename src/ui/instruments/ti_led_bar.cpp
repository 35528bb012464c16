/*
 * Paints a vertical LED bar whose count of lit segments follows the position fraction from
 * TiRangeWidget. The segment area is the widget inset by frame and padding; segmentCount fits as
 * many pitches of segment plus spacing as that height allows, and litSegments rounds the fraction
 * times that count. Painting fills the background, adds a bevel or, when stale, a dashed frame,
 * then stacks the segments.
 */
#include "ti_led_bar.h"

#include "ti_support.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int frame = 1;
constexpr int padding = 2;

} // namespace

TiLedBar::TiLedBar(QWidget* parent)
    : TiRangeWidget(100.0, parent), m_backGroundColor(palette().color(QPalette::Window)) {}

QRect TiLedBar::segmentArea() const {
    const int inset = frame + padding;
    return rect().adjusted(inset, inset, -inset, -inset);
}

int TiLedBar::segmentCount() const {
    const int pitch = m_segmentSize + m_segmentSpacing;
    // Spacing is added once because the last segment needs none: at the 153-pixel hint height the
    // area is 147, and size 4 with spacing 1 gives (147 + 1) / 5 = 29 segments.
    return qMax(0, (segmentArea().height() + m_segmentSpacing) / pitch);
}

int TiLedBar::litSegments() const {
    // At fraction 0.5 of 29 segments, 14.5 rounds away from zero to 15 lit.
    return static_cast<int>(std::lround(fraction() * segmentCount()));
}

void TiLedBar::setActiveColor(const QColor& color) {
    if (color == m_activeColor) {
        return;
    }
    m_activeColor = color;
    update();
}

void TiLedBar::setBackGroundColor(const QColor& color) {
    if (color == m_backGroundColor) {
        return;
    }
    m_backGroundColor = color;
    update();
}

void TiLedBar::setSegmentSize(int size) {
    // Size stays at least 1, so the pitch used in segmentCount is never zero.
    size = qMax(1, size);
    if (size == m_segmentSize) {
        return;
    }
    m_segmentSize = size;
    update();
}

void TiLedBar::setSegmentSpacing(int spacing) {
    spacing = qMax(0, spacing);
    if (spacing == m_segmentSpacing) {
        return;
    }
    m_segmentSpacing = spacing;
    update();
}

void TiLedBar::setStale(bool stale) {
    if (stale == m_stale) {
        return;
    }
    m_stale = stale;
    update();
}

QSize TiLedBar::sizeHint() const {
    return {25, 153};
}

void TiLedBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawBackground(painter);
    drawSegments(painter);
}

void TiLedBar::drawBackground(QPainter& painter) const {
    painter.fillRect(rect(), m_backGroundColor);
    if (m_stale) {
        ti::drawStaleFrame(painter, rect());
        return;
    }
    // Dark is passed as the light edge and Light as the dark one, so the top-left edge is dark and
    // the bar looks sunken.
    ti::drawBevel(painter, rect(), frame, palette().color(QPalette::Dark),
                  palette().color(QPalette::Light));
}

// Segments stack upwards from the bottom edge of the segment area.
void TiLedBar::drawSegments(QPainter& painter) const {
    const QRect area = segmentArea();
    const int pitch = m_segmentSize + m_segmentSpacing;
    const int lit = litSegments();
    const QColor on = m_stale ? ti::staleGrey() : m_activeColor;
    const QColor off = ti::dimmed(on);
    for (int i = 0; i < segmentCount(); ++i) {
        // Segment i sits i pitches above the area's bottom edge; area.bottom() + 1 is the first
        // row below the area.
        const int top = area.bottom() + 1 - i * pitch - m_segmentSize;
        painter.fillRect(QRect(area.left(), top, area.width(), m_segmentSize), i < lit ? on : off);
    }
}
