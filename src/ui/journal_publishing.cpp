/*
 * Turns journal entries into PublishEvent records and hands them to PanelPublishing.
 * JournalPublishing registers as a listener in its constructor and removes itself in its
 * destructor, so it must not outlive the journal. Entry sends every entry except line ones through
 * PublishEventOf. Details are key and value strings appended in a fixed order: the kind-specific
 * ones first, then duration and user.
 */
#include "journal_publishing.h"

#include <string>

#include "alarm_text.h"
#include "panel_publishing.h"
#include "publish_event.h"

namespace {

// Copies the view into an owned string, so no detail points into the key tables.
std::string Text(std::string_view key) {
    return std::string(key);
}

void AddAlarm(PublishEvent& event, const JournalEntry& entry) {
    // An alarm index outside the table adds no alarm details at all, not even the state. The event
    // still goes out with its common fields.
    if (entry.alarm >= kAlarmCount) {
        return;
    }
    event.details.emplace_back("alarm", Text(AlarmOf(entry.alarm).key));
    event.details.emplace_back("state", Text(KeyOf(entry.state)));
    event.details.emplace_back("chattering", entry.chattering ? "true" : "false");
    event.details.emplace_back("shelved", entry.shelved ? "true" : "false");
    if (entry.count > 0) {
        event.details.emplace_back("count", std::to_string(entry.count));
    }
    if (entry.event == JournalEvent::Shelved) {
        event.details.emplace_back("reason", entry.text);
    }
}

void AddCommand(PublishEvent& event, const JournalEntry& entry) {
    event.details.emplace_back("register", std::to_string(entry.reg));
    event.details.emplace_back("value", std::to_string(entry.value));
    if (entry.event == JournalEvent::CommandRefused) {
        event.details.emplace_back("exception", std::to_string(entry.code));
    }
}

} // namespace

PublishEvent PublishEventOf(const JournalEntry& entry) {
    // The text joins AlarmText's source and description with ": ", as the window shows them.
    PublishEvent event{
        entry.timeMs,
        Text(KeyOf(entry.kind())),
        Text(KeyOf(entry.event)),
        (AlarmText::Source(entry) + QStringLiteral(": ") + AlarmText::What(entry)).toStdString(),
        {}};
    if (entry.kind() == JournalKind::Alarm) {
        AddAlarm(event, entry);
    } else if (entry.kind() == JournalKind::Command) {
        AddCommand(event, entry);
    }
    // The duration is added whenever it is set, including zero.
    if (entry.durationMs) {
        event.details.emplace_back("duration_ms", std::to_string(*entry.durationMs));
    }
    if (!entry.user.empty()) {
        event.details.emplace_back("user", entry.user);
    }
    return event;
}

JournalPublishing::JournalPublishing(Journal& journal, PanelPublishing& publishing, QObject* parent)
    : QObject(parent), journal_(journal), publishing_(publishing) {
    journal_.AddListener(*this);
}

JournalPublishing::~JournalPublishing() {
    journal_.RemoveListener(*this);
}

void JournalPublishing::Entry(const JournalEntry& entry) {
    // Line entries are left to the publisher's own listener, so they are not published twice.
    if (entry.kind() != JournalKind::Line) {
        publishing_.Event(PublishEventOf(entry));
    }
}
