/*
 * Keeps one table, indexed by JournalEvent's number, giving each event its kind and machine key.
 * KindOf and KeyOf read it by index and EventWithKey searches it by key, casting the found index
 * back to the event, so the rows must stay in the enum's order.
 */
#include "journal_entry.h"

#include <array>

namespace {

struct EventInfo {
    JournalKind kind;
    std::string_view key;
};

// Sized by kJournalEventCount: a row too many fails to compile, and a row too few leaves a
// value-initialized row at the end.
constexpr std::array<EventInfo, kJournalEventCount> kEvents{{
    {JournalKind::Alarm, "raised"},
    {JournalKind::Alarm, "cleared"},
    {JournalKind::Alarm, "acknowledged"},
    {JournalKind::Alarm, "chattering_began"},
    {JournalKind::Alarm, "chattering"},
    {JournalKind::Alarm, "chattering_ended"},
    {JournalKind::Alarm, "shelved"},
    {JournalKind::Alarm, "unshelved"},
    {JournalKind::Alarm, "shelving_ended"},
    {JournalKind::Command, "command_echoed"},
    {JournalKind::Command, "command_echo_differs"},
    {JournalKind::Command, "command_refused"},
    {JournalKind::Command, "command_given_up"},
    {JournalKind::Command, "command_not_sent"},
    {JournalKind::Line, "port_opened"},
    {JournalKind::Line, "port_closed"},
    {JournalKind::Line, "device_lost"},
    {JournalKind::Line, "port_reopened"},
    {JournalKind::Line, "polling_on"},
    {JournalKind::Line, "polling_off"},
    {JournalKind::Panel, "panel_started"},
    {JournalKind::Panel, "panel_ended"},
}};

// at() throws std::out_of_range for a number past the table.
const EventInfo& InfoOf(JournalEvent event) {
    return kEvents.at(static_cast<std::size_t>(event));
}

} // namespace

JournalKind KindOf(JournalEvent event) {
    return InfoOf(event).kind;
}

// Panel breaks out of the switch, so a value outside the enumerators also gives "panel".
std::string_view KeyOf(JournalKind kind) {
    switch (kind) {
    case JournalKind::Alarm:
        return "alarm";
    case JournalKind::Command:
        return "command";
    case JournalKind::Line:
        return "line";
    case JournalKind::Panel:
        break;
    }
    return "panel";
}

std::string_view KeyOf(JournalEvent event) {
    return InfoOf(event).key;
}

// Searches all rows in order; the keys are distinct, so at most one matches, and an unknown key
// gives nullopt.
std::optional<JournalEvent> EventWithKey(std::string_view key) {
    for (std::size_t i = 0; i < kEvents.size(); ++i) {
        if (kEvents[i].key == key) {
            return static_cast<JournalEvent>(i);
        }
    }
    return std::nullopt;
}
