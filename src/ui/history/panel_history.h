#pragma once

// The panel's history: the store's writer while recording is on, fed by the panel's
// answers and line changes, and the switch and folder the operator chose. On by
// default; the switch and the folder are remembered, `--no-history` turns it off for
// one run. The store is opened on the writer's thread: nothing here waits for the disk,
// except the end of the program, which waits for the last answers to be written.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "history_recorder.h"
#include "history_settings.h"

// The port and slave address the panel polls, as its window shows them.
struct PanelLineName {
    QString port;
    std::uint8_t address = 0;
};

class PanelHistory : public QObject, public PanelListener {
    Q_OBJECT
public:
    using LineSource = std::function<PanelLineName()>;

    // allowedThisRun false: the run was started with --no-history.
    PanelHistory(const PanelClock& clock, bool allowedThisRun, QObject* parent = nullptr);
    ~PanelHistory() override;

    // Where the line's name comes from; asked at each answer and change of the line, so
    // that each is kept under the port and address it came from.
    void SetLineSource(LineSource source) { lineSource_ = std::move(source); }
    // The line of the last answer or change; none before the first.
    std::optional<HistoryLine> line() const { return line_; }

    void Answer(const BlockAnswer& answer) override;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override;
    // The alarm journal's entries and the alarms' states, kept under the line of the last
    // answer or change (they do not make a line of their own); false while recording is
    // off.
    bool Record(const JournalRow& row);
    bool Record(const AlarmStates& states);

    bool allowedThisRun() const { return allowedThisRun_; }
    // Whether the operator's switch is on (remembered) and the run allows it.
    bool recording() const { return recorder_ != nullptr; }
    void SetRecording(bool on);
    QString folder() const { return settings_.folder; }
    // Recording goes on in a store in the new folder; the old store stays where it is.
    void SetFolder(const QString& folder);
    QString storePath() const { return settings_.StorePath(); }
    const HistorySettings& settings() const { return settings_; }

    // The writer's status; with recording off, the path alone.
    HistoryStatus Status() const;

signals:
    // On the GUI thread, when the writer's state or fault changed or a file was set aside.
    void statusChanged();

private:
    void Start();
    void Stop();
    void FollowLine();

    const PanelClock& clock_;
    const bool allowedThisRun_;
    HistorySettings settings_;
    LineSource lineSource_;
    PanelLineName lineName_;
    std::optional<HistoryLine> line_;
    std::unique_ptr<HistoryWriter> writer_;
    std::unique_ptr<HistoryRecorder> recorder_;
    // Writers switched off, finishing their last pass away from the GUI thread.
    std::vector<std::thread> retiring_;
};
