#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

#include "alarm_board.h"
#include "journal.h"
#include "journal_rows.h"

class JournalQueries;
class PanelHistory;

// The alarm journal into the history store: each entry, and every alarm's state after
// each change, handed to the store's writer while recording is on. Entries made while it
// was off (the panel's start among them) follow as soon as it is on. At the start of a
// run the alarms take the states the last run left in the store, before any state of
// this run is written over them.
class JournalRecorder : public QObject, public JournalListener, public AlarmWatcher {
    Q_OBJECT
public:
    // run: this run's number in the store, the wall time it started at.
    JournalRecorder(Journal& journal, AlarmBoard& board, PanelHistory& history,
                    JournalQueries& queries, std::int64_t run, QObject* parent = nullptr);
    ~JournalRecorder() override;

    void Entry(const JournalEntry& entry) override;
    void AlarmsChanged() override;

    std::int64_t run() const { return run_; }
    // The states of the last run have been taken (or there were none to take).
    bool restored() const { return restored_; }

signals:
    void restoredChanged();

private:
    void Restore();
    void Restored(const std::optional<AlarmStates>& states);
    void CatchUp();
    void SaveStates();

    Journal& journal_;
    AlarmBoard& board_;
    PanelHistory& history_;
    JournalQueries& queries_;
    const std::int64_t run_;
    std::uint64_t handedUpTo_ = 0; // entries numbered below this are with the writer
    bool restored_ = false;
};
