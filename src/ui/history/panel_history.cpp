/*
 * Owns the history writer, and the recorder built on it, while recording is on, and passes the
 * panel's answers, line changes, journal rows and alarm states to them. Start builds both from the
 * settings and gives the recorder the last known line. Stop drops the recorder and hands the
 * writer to a thread that destroys it; the destructor joins those threads. Before each answer or
 * change, FollowLine asks the line source for the port and address.
 */
#include "panel_history.h"

#include <QMetaObject>

PanelHistory::PanelHistory(const PanelClock& clock, bool allowedThisRun, QObject* parent)
    : QObject(parent), clock_(clock), allowedThisRun_(allowedThisRun),
      settings_(HistorySettings::Load()) {
    if (allowedThisRun_ && settings_.recording) {
        Start();
    }
}

PanelHistory::~PanelHistory() {
    // The recorder goes first, since it was built on *writer_.
    recorder_.reset();
    writer_.reset();
    for (std::thread& retiring : retiring_) {
        retiring.join();
    }
}

// The name is compared as the window gives it; it is turned into the store's form only
// when it changes.
void PanelHistory::FollowLine() {
    if (!lineSource_) {
        return;
    }
    PanelLineName name = lineSource_();
    // line_ is empty before the first call, so the first call always sets a line.
    if (line_ && name.port == lineName_.port && name.address == lineName_.address) {
        return;
    }
    lineName_ = std::move(name);
    line_ = HistoryLine{lineName_.port.toStdString(), lineName_.address};
    if (recorder_) {
        recorder_->SetLine(*line_);
    }
}

void PanelHistory::Answer(const BlockAnswer& answer) {
    if (recorder_) {
        FollowLine();
        recorder_->Answer(answer);
    }
}

void PanelHistory::LineChanged(LineChange change, PanelTime time, std::string_view detail) {
    if (recorder_) {
        FollowLine();
        recorder_->LineChanged(change, time, detail);
    }
}

bool PanelHistory::Record(const JournalRow& row) {
    if (writer_) {
        writer_->Record(row);
    }
    return writer_ != nullptr;
}

bool PanelHistory::Record(const AlarmStates& states) {
    if (writer_) {
        writer_->Record(states);
    }
    return writer_ != nullptr;
}

void PanelHistory::SetRecording(bool on) {
    settings_.SaveRecording(on);
    // Under --no-history, switching on only saves the choice.
    if (on && allowedThisRun_ && !recorder_) {
        Start();
    } else if (!on && recorder_) {
        Stop();
    }
    emit statusChanged();
}

void PanelHistory::SetFolder(const QString& folder) {
    settings_.SaveFolder(folder);
    if (recorder_) {
        // Stop before Start: the new writer takes its path from the folder just saved.
        Stop();
        Start();
    }
    emit statusChanged();
}

HistoryStatus PanelHistory::Status() const {
    if (writer_) {
        return writer_->Status();
    }
    HistoryStatus status;
    status.path = storePath().toStdString();
    return status;
}

void PanelHistory::Start() {
    HistoryWriterConfig config;
    config.path = storePath().toStdString();
    config.retention = settings_.Retention();
    // The writer may call this from its own thread, so the signal is queued onto the GUI thread.
    config.statusChanged = [this] {
        QMetaObject::invokeMethod(this, &PanelHistory::statusChanged, Qt::QueuedConnection);
    };
    writer_ = std::make_unique<HistoryWriter>(std::move(config));
    recorder_ = std::make_unique<HistoryRecorder>(*writer_, clock_);
    if (line_) {
        recorder_->SetLine(*line_);
    }
}

// The writer's last pass may wait for the disk: it runs on a thread of its own.
void PanelHistory::Stop() {
    recorder_.reset();
    retiring_.emplace_back([writer = std::move(writer_)]() mutable { writer.reset(); });
}
