#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alarm_catalog.h"
#include "alarm_state.h"

// What a journal entry is about.
enum class JournalKind : std::uint8_t { Alarm, Command, Line, Panel };
inline constexpr std::size_t kJournalKindCount = 4;

// What happened. The numbers are kept in stored journals: new events go at the end.
enum class JournalEvent : std::uint8_t {
    // alarms
    Raised,
    Cleared,
    Acknowledged,
    ChatteringBegan,
    Chattering,
    ChatteringEnded,
    Shelved,
    Unshelved,
    ShelvingEnded,
    // the operator's commands, by their outcome
    CommandEchoed,
    CommandEchoDiffers,
    CommandRefused,
    CommandGivenUp,
    CommandNotSent,
    // the line
    PortOpened,
    PortClosed,
    DeviceLost,
    PortReopened,
    PollingOn,
    PollingOff,
    // the panel itself
    PanelStarted,
    PanelEnded,
};
inline constexpr std::size_t kJournalEventCount = 22;

JournalKind KindOf(JournalEvent event);
// For machines: "alarm", "command", "line", "panel".
std::string_view KeyOf(JournalKind kind);
// For machines: "raised", "command_given_up", "port_opened", ...
std::string_view KeyOf(JournalEvent event);
// The event with this key, if there is one.
std::optional<JournalEvent> EventWithKey(std::string_view key);

// One entry of the journal. Which fields mean something depends on the event; the others
// keep their defaults.
struct JournalEntry {
    std::uint64_t seq = 0;   // from 1, in the order things happened; the journal numbers it
    std::int64_t timeMs = 0; // wall time, ms since 1970 UTC, taken through the panel's clock
    JournalEvent event = JournalEvent::PanelStarted;
    AlarmId alarm = kNoAlarm;              // alarm entries
    AlarmState state = AlarmState::Normal; // alarm entries: the alarm's state after it
    bool chattering = false;               // alarm entries: the alarm chatters
    bool shelved = false;                  // alarm entries: the alarm is shelved
    // Cleared: how long the alarm was active. Acknowledged: since it rose. Shelved: for
    // how long. Chattering: the stretch the count covers. ChatteringEnded: how long it
    // chattered.
    std::optional<std::int64_t> durationMs;
    std::uint32_t count = 0; // Chattering, ChatteringEnded: rises in the stretch
    std::uint8_t reg = 0;    // commands: the register written
    std::uint16_t value = 0; // commands: the value written
    std::uint8_t code = 0;   // CommandRefused: the controller's exception code
    std::string user;        // acknowledgements and shelving: the system's user name
    std::string text;        // Shelved: the reason; ports opened: the line's settings

    JournalKind kind() const { return KindOf(event); }
    bool operator==(const JournalEntry&) const = default;
};

// Everything that takes the journal's entries as they are made (the alarm window, the
// store, the publisher): on the GUI thread, in order, once each. A listener only takes
// note; what it needs to do at length it hands on.
class JournalListener {
public:
    virtual ~JournalListener() = default;
    virtual void Entry(const JournalEntry& entry) = 0;
};
