/*
 * Keeps a menu action's label in step with the board's count of unacknowledged alarms, watching
 * the board from construction until destruction and setting the text at once.
 */
#include "alarm_menu_entry.h"

#include <QAction>

AlarmMenuEntry::AlarmMenuEntry(QAction* action, AlarmBoard& board, QObject* parent)
    : QObject(parent), action_(action), board_(board) {
    board_.AddWatcher(*this);
    AlarmsChanged();
}

AlarmMenuEntry::~AlarmMenuEntry() {
    board_.RemoveWatcher(*this);
}

void AlarmMenuEntry::AlarmsChanged() {
    const auto count = static_cast<int>(board_.AwaitingAcknowledgement());
    action_->setText(count == 0 ? tr("Alarms…") : tr("Alarms… (%n unacknowledged)", "", count));
}
