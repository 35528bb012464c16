#pragma once

#include <QObject>

#include "alarm_board.h"

class QAction;

// The context menu's "Alarms…" entry, which also says how many alarms await
// acknowledgement.
class AlarmMenuEntry : public QObject, public AlarmWatcher {
    Q_OBJECT
public:
    AlarmMenuEntry(QAction* action, AlarmBoard& board, QObject* parent);
    ~AlarmMenuEntry() override;

    void AlarmsChanged() override;

private:
    QAction* action_;
    AlarmBoard& board_;
};
