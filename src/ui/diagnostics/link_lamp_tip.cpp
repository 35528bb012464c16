/*
 * Puts the link summary into a tooltip over each lamp picture by filtering that picture's events.
 * A ToolTip event gets the summary worked out from the record at that moment, and every other
 * event passes on unchanged.
 */
#include "link_lamp_tip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "line_text.h"

LinkLampTip::LinkLampTip(const LineRecord& record, std::initializer_list<QWidget*> lampPictures,
                         QObject* parent)
    : QObject(parent), record_(record) {
    for (QWidget* picture : lampPictures) {
        picture->installEventFilter(this);
    }
}

bool LinkLampTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QObject::eventFilter(watched, event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), LineText::LinkSummary(record_, LineClock::now()),
                       qobject_cast<QWidget*>(watched));
    // Returning true marks the tooltip as handled, so the picture shows none of its own.
    return true;
}
