#pragma once

// The history store's faults as events of the diagnostics window: recording stopped
// and why, a file set aside, recording again.

#include <QObject>

#include "history_status.h"

class PanelHistory;
class PanelLine;

class RecordingEvents : public QObject {
    Q_OBJECT
public:
    RecordingEvents(PanelHistory& history, PanelLine& line, QObject* parent = nullptr);

private:
    void Changed();

    PanelHistory& history_;
    PanelLine& line_;
    HistoryState state_ = HistoryState::Opening;
    HistoryFault fault_ = HistoryFault::None;
    std::string setAside_;
};
