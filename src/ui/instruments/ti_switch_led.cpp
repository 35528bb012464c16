/*
 * Painting and input for a push switch with an LED strip. paintEvent draws the face, then the
 * caption, then the LED, so both sit over the filled face and bevel. Mouse and Space input both go
 * through setPressed, which only sets the pushed-in look, and click, which toggles the LED state
 * held in m_led and raises OnChange. Setters compare before storing and call update only on a
 * change; for colour and Active that is whenever m_led's setter returns true.
 */
#include "ti_switch_led.h"

#include "ti_support.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Rows of the LED strip, kept free below the caption and counted in sizeHint.
constexpr int ledHeight = 4;

} // namespace

TiSwitchLed::TiSwitchLed(QWidget* parent) : QWidget(parent) {
    // Strong focus lets Tab or a click give the switch focus, which Space needs.
    setFocusPolicy(Qt::StrongFocus);
}

// Example: a 100x30 widget with border 2 and margin 2 has inset 4, so inner spans rows 4 to 25 and
// the LED covers rows 22 to 25, 92 pixels wide.
QRect TiSwitchLed::ledRect() const {
    const int inset = m_borderSize + m_captionMargin;
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    return {inner.left(), inner.bottom() - ledHeight + 1, inner.width(), ledHeight};
}

void TiSwitchLed::setCaption(const QString& caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = caption;
    update();
}

void TiSwitchLed::setActiveColor(const QColor& color) {
    if (m_led.setActiveColor(color)) {
        update();
    }
}

void TiSwitchLed::setActive(bool active) {
    if (m_led.setActive(active)) {
        update();
    }
}

void TiSwitchLed::setCaptionMargin(int margin) {
    // A negative margin is clamped before the comparison, so setting -3 when the margin is already
    // 0 does not repaint.
    margin = qMax(0, margin);
    if (margin == m_captionMargin) {
        return;
    }
    m_captionMargin = margin;
    update();
}

void TiSwitchLed::setBorderSize(int size) {
    size = qMax(0, size);
    if (size == m_borderSize) {
        return;
    }
    m_borderSize = size;
    update();
}

void TiSwitchLed::setBorderHighlightColor(const QColor& color) {
    if (color == m_highlight) {
        return;
    }
    m_highlight = color;
    update();
}

void TiSwitchLed::setBorderShadowColor(const QColor& color) {
    if (color == m_shadow) {
        return;
    }
    m_shadow = color;
    update();
}

void TiSwitchLed::setStale(bool stale) {
    if (stale == m_stale) {
        return;
    }
    m_stale = stale;
    update();
}

QSize TiSwitchLed::sizeHint() const {
    // The inset is counted on both sides. Example: caption advance 40, border 2, margin 2 gives
    // inset 8 and a width of max(60, 56) = 60.
    const int inset = 2 * (m_borderSize + m_captionMargin);
    const QFontMetrics metrics = fontMetrics();
    return {qMax(60, metrics.horizontalAdvance(m_caption) + inset + 8),
            metrics.height() + ledHeight + inset + 2};
}

void TiSwitchLed::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFace(painter);
    drawCaption(painter);
    drawLed(painter);
}

// A pressed switch swaps the bevel colours, so it looks pushed in.
void TiSwitchLed::drawFace(QPainter& painter) const {
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QColor& light = m_pressed ? m_shadow : m_highlight;
    const QColor& dark = m_pressed ? m_highlight : m_shadow;
    ti::drawBevel(painter, rect(), m_borderSize, light, dark);
    if (m_stale) {
        ti::drawStaleFrame(painter, rect());
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        // The right and bottom edges move in one more pixel because a rectangle stroked with a
        // one-pixel pen is one pixel larger than the rectangle.
        painter.drawRect(rect().adjusted(m_borderSize + 1, m_borderSize + 1, -m_borderSize - 2,
                                         -m_borderSize - 2));
    }
}

void TiSwitchLed::drawCaption(QPainter& painter) const {
    const int inset = m_borderSize + m_captionMargin;
    // The caption area stops above the LED strip.
    QRect area = rect().adjusted(inset, inset, -inset, -inset - ledHeight);
    if (m_pressed) {
        // The caption moves one pixel right and down together with the swapped bevel.
        area.translate(1, 1);
    }
    painter.setPen(m_stale ? ti::staleGrey() : palette().color(QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void TiSwitchLed::drawLed(QPainter& painter) const {
    painter.fillRect(ledRect(), shownColor());
}

void TiSwitchLed::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setPressed(true);
}

void TiSwitchLed::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press recorded goes to the base class and does not click.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setPressed(false);
    // Releasing outside the widget clears the pushed look without clicking, so dragging off
    // cancels.
    if (rect().contains(event->position().toPoint())) {
        click();
    }
}

void TiSwitchLed::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) {
        setPressed(true);
    }
}

void TiSwitchLed::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !m_pressed) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    setPressed(false);
    click();
}

void TiSwitchLed::setPressed(bool pressed) {
    if (pressed == m_pressed) {
        return;
    }
    m_pressed = pressed;
    update();
}

// Active is current before OnChange goes out, so a handler reads the new state.
void TiSwitchLed::click() {
    // The toggle always changes the state, so setActive always schedules a repaint here.
    setActive(!m_led.active());
    emit OnChange();
}
