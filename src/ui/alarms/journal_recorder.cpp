#include "journal_recorder.h"

#include <QPointer>
#include <algorithm>

#include "journal_queries.h"
#include "journal_reader.h"
#include "panel_history.h"

JournalRecorder::JournalRecorder(Journal& journal, AlarmBoard& board, PanelHistory& history,
                                 JournalQueries& queries, std::int64_t run, QObject* parent)
    : QObject(parent), journal_(journal), board_(board), history_(history), queries_(queries),
      run_(run), handedUpTo_(journal.firstKeptSeq()) {
    journal_.AddListener(*this);
    board_.AddWatcher(*this);
    // The writer's state changes when it opens the store: what was made before (the
    // panel's start) follows then, as it does when recording is switched on.
    connect(&history_, &PanelHistory::statusChanged, this, &JournalRecorder::CatchUp);
    Restore();
}

JournalRecorder::~JournalRecorder() {
    board_.RemoveWatcher(*this);
    journal_.RemoveListener(*this);
}

// The entry is in the journal by now: it goes with any that wait before it.
void JournalRecorder::Entry(const JournalEntry&) {
    CatchUp();
}

void JournalRecorder::AlarmsChanged() {
    if (restored_) {
        SaveStates();
    }
}

// Only a store that is recorded into is the run's: with recording off nothing is taken.
void JournalRecorder::Restore() {
    if (!history_.recording()) {
        restored_ = true;
        return;
    }
    QPointer<JournalRecorder> self(this);
    queries_.Ask(history_.storePath().toStdString(), [self](JournalReader* reader, const QString&) {
        std::optional<AlarmStates> states;
        if (reader != nullptr) {
            states = reader->LatestStates();
        }
        return std::function<void()>([self, states] {
            if (self) {
                self->Restored(states);
            }
        });
    });
}

void JournalRecorder::Restored(const std::optional<AlarmStates>& states) {
    restored_ = true;
    if (states) {
        board_.Restore(states->alarms);
    }
    SaveStates();
    emit restoredChanged();
}

// Entries made while the store was not recorded into, oldest first; those memory no
// longer holds are lost to the store.
void JournalRecorder::CatchUp() {
    if (!history_.recording()) {
        return;
    }
    handedUpTo_ = std::max(handedUpTo_, journal_.firstKeptSeq());
    while (handedUpTo_ < journal_.endSeq() &&
           history_.Record(JournalRow{run_, journal_.At(handedUpTo_)})) {
        ++handedUpTo_;
    }
}

void JournalRecorder::SaveStates() {
    history_.Record(AlarmStates{board_.Snapshot()});
}
