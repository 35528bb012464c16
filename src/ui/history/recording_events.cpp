/*
 * Reports the history store's status changes as lines on the panel: a newly set-aside file with
 * its fault, a stop with its fault, and a return to recording. The last state, fault and set-aside
 * path are kept, so each event is sent once per change rather than on every signal.
 */
#include "recording_events.h"

#include "history_text.h"
#include "panel_history.h"
#include "panel_line.h"

RecordingEvents::RecordingEvents(PanelHistory& history, PanelLine& line, QObject* parent)
    : QObject(parent), history_(history), line_(line) {
    connect(&history_, &PanelHistory::statusChanged, this, &RecordingEvents::Changed);
}

void RecordingEvents::Changed() {
    const HistoryStatus status = history_.Status();
    const QString path = history_.storePath();
    if (status.setAsidePath != setAside_ && !status.setAsidePath.empty()) {
        line_.RecordingChanged(false,
                               (HistoryText::Fault(status.setAsideFault, {}, path) + ' ' +
                                HistoryText::SetAside(QString::fromStdString(status.setAsidePath)))
                                   .toStdString());
    }
    if (status.state == HistoryState::Stopped &&
        (state_ != HistoryState::Stopped || status.fault != fault_)) {
        line_.RecordingChanged(
            false, HistoryText::Fault(status.fault, QString::fromStdString(status.detail), path)
                       .toStdString());
    }
    // Only a step from Stopped to Recording counts; the first Recording after the initial Opening
    // adds no line.
    if (status.state == HistoryState::Recording && state_ == HistoryState::Stopped) {
        line_.RecordingChanged(true, path.toStdString());
    }
    state_ = status.state;
    fault_ = status.fault;
    setAside_ = status.setAsidePath;
}
