/*
 * Turns the panel's line changes, command outcomes, start and end into journal entries. Each call
 * maps its change or outcome onto a JournalEvent, stamps the entry with the wall time the clock
 * gives for that panel time, and adds it to the journal, which numbers it and hands it to the
 * journal's listeners.
 */
#include "event_journal.h"

namespace {

// Each case maps to the event of the same name; PollingOff breaks out of the switch, so a value
// outside the enumerators also ends at PollingOff.
JournalEvent EventOf(LineChange change) {
    switch (change) {
    case LineChange::PortOpened:
        return JournalEvent::PortOpened;
    case LineChange::PortClosed:
        return JournalEvent::PortClosed;
    case LineChange::DeviceLost:
        return JournalEvent::DeviceLost;
    case LineChange::PortReopened:
        return JournalEvent::PortReopened;
    case LineChange::PollingOn:
        return JournalEvent::PollingOn;
    case LineChange::PollingOff:
        break;
    }
    return JournalEvent::PollingOff;
}

// NotSent breaks out of the switch, so it and any value outside the enumerators become
// CommandNotSent.
JournalEvent EventOf(CommandOutcome outcome) {
    switch (outcome) {
    case CommandOutcome::EchoMatches:
        return JournalEvent::CommandEchoed;
    case CommandOutcome::EchoDiffers:
        return JournalEvent::CommandEchoDiffers;
    case CommandOutcome::Refused:
        return JournalEvent::CommandRefused;
    case CommandOutcome::GivenUp:
        return JournalEvent::CommandGivenUp;
    case CommandOutcome::NotSent:
        break;
    }
    return JournalEvent::CommandNotSent;
}

} // namespace

EventJournal::EventJournal(Journal& journal, PanelClock& clock)
    : journal_(journal), clock_(clock) {}

void EventJournal::LineChanged(LineChange change, PanelTime time, std::string_view detail) {
    JournalEntry entry;
    entry.timeMs = clock_.WallMs(time);
    entry.event = EventOf(change);
    entry.text = detail;
    journal_.Add(std::move(entry));
}

// Only the fields a command entry uses are filled; alarm, user and text keep their defaults.
void EventJournal::Command(const CommandEvent& command) {
    JournalEntry entry;
    entry.timeMs = clock_.WallMs(command.time);
    entry.event = EventOf(command.outcome);
    entry.reg = command.reg;
    entry.value = command.value;
    entry.code = command.code;
    journal_.Add(std::move(entry));
}

// Start and end carry no panel time of their own, so they take the clock's present time.
void EventJournal::PanelStarted() {
    Add(JournalEvent::PanelStarted, clock_.Now());
}

void EventJournal::PanelEnded() {
    Add(JournalEvent::PanelEnded, clock_.Now());
}

// For entries that carry only an event and a time.
void EventJournal::Add(JournalEvent event, PanelTime time) {
    JournalEntry entry;
    entry.timeMs = clock_.WallMs(time);
    entry.event = event;
    journal_.Add(std::move(entry));
}
