/*
 * Paints a read-only digital value: the number, formatted to a fixed count of decimals, is drawn
 * right-aligned in bold over a filled face, with grey digits and a dashed frame when stale.
 * Setters compare before storing, so an unchanged property causes no repaint.
 */
#include "ti_analog_display.h"

#include "ti_support.h"

#include <QPainter>
#include <algorithm>

namespace {

// setPrecision clamps to between 0 and this many decimals.
constexpr int maxPrecision = 20;
constexpr int margin = 3;

} // namespace

TiAnalogDisplay::TiAnalogDisplay(QWidget* parent) : QWidget(parent) {}

QString TiAnalogDisplay::text() const {
    return QString::number(m_value, 'f', m_precision);
}

void TiAnalogDisplay::setValue(double value) {
    // The formatted text is compared, not the number: at precision 1, 55.01 and 55.04 both show
    // "55.0", so no repaint happens.
    const QString before = text();
    m_value = value;
    if (text() != before) {
        update();
    }
}

void TiAnalogDisplay::setPrecision(int precision) {
    precision = std::clamp(precision, 0, maxPrecision);
    if (precision == m_precision) {
        return;
    }
    m_precision = precision;
    // The width of the hint depends on the decimal count, so the layout is told that the hint
    // changed.
    updateGeometry();
    update();
}

void TiAnalogDisplay::setFontColor(const QColor& color) {
    if (color == m_fontColor) {
        return;
    }
    m_fontColor = color;
    update();
}

void TiAnalogDisplay::setBackGroundColor(const QColor& color) {
    if (color == m_backGroundColor) {
        return;
    }
    m_backGroundColor = color;
    update();
}

void TiAnalogDisplay::setStale(bool stale) {
    if (stale == m_stale) {
        return;
    }
    m_stale = stale;
    update();
}

QSize TiAnalogDisplay::sizeHint() const {
    const QFontMetrics metrics(digitFont());
    // Four eights give a width sample; at precision 1 the hint fits "8888.0" plus a 3-pixel margin
    // on each side.
    const QString widest = QString::number(8888.0, 'f', m_precision);
    return {metrics.horizontalAdvance(widest) + 2 * margin, metrics.height() + 2 * margin};
}

void TiAnalogDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFace(painter);
    drawDigits(painter);
}

QFont TiAnalogDisplay::digitFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

void TiAnalogDisplay::drawFace(QPainter& painter) const {
    painter.fillRect(rect(), m_backGroundColor);
    if (m_stale) {
        ti::drawStaleFrame(painter, rect());
    }
}

void TiAnalogDisplay::drawDigits(QPainter& painter) const {
    painter.setFont(digitFont());
    painter.setPen(m_stale ? ti::staleGrey() : m_fontColor);
    painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignRight | Qt::AlignVCenter,
                     text());
}
