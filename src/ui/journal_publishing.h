#pragma once

// The alarm journal onto the broker's <prefix>/events: each entry of the alarms, the
// commands and the panel as one event. The line's changes are published already by the
// publisher's own listener, in the same words (port_opened, polling_off, ...).

#include <QObject>

#include "journal.h"

class PanelPublishing;
struct PublishEvent; // publish_event.h: its LineEvent() would hide the line record's type

// kind and event are the journal's keys ("alarm", "raised"), text the window's words;
// details carry what machines need: alarm, state, duration_ms, count, user, reason,
// register, value, exception.
PublishEvent PublishEventOf(const JournalEntry& entry);

class JournalPublishing : public QObject, public JournalListener {
public:
    JournalPublishing(Journal& journal, PanelPublishing& publishing, QObject* parent);
    ~JournalPublishing() override;

    void Entry(const JournalEntry& entry) override;

private:
    Journal& journal_;
    PanelPublishing& publishing_;
};
