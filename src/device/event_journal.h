#pragma once

#include "journal.h"
#include "panel_clock.h"
#include "panel_events.h"

// Journals what happened beside the alarms: the operator's commands by their outcome,
// the line's changes, and the panel's start and end. GUI thread only.
class EventJournal : public PanelListener {
public:
    EventJournal(Journal& journal, PanelClock& clock);

    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override;
    void Command(const CommandEvent& command) override;

    void PanelStarted();
    void PanelEnded();

private:
    void Add(JournalEvent event, PanelTime time);

    Journal& journal_;
    PanelClock& clock_;
};
