#pragma once

// What goes to <prefix>/events: one entry of what happened at the panel. Any journal entry
// (a line change, an alarm raised or cleared, an acknowledgement, a command) becomes one
// of these; the publisher numbers them and keeps their order.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel_events.h"

struct PublishEvent {
    std::int64_t wallMs = 0;
    std::string kind;  // "line", "alarm", "acknowledgement", "command", ...
    std::string event; // what happened, for machines: "port_opened", "raised", ...
    std::string text;  // the same in one line for people
    // Further fields of its kind, written as JSON strings: {"alarm", "temp_max"}, ...
    std::vector<std::pair<std::string, std::string>> details;
};

// seq numbers the events of one run of the panel from 1, so a subscriber sees a gap;
// dropped, when not 0, says how many events were dropped just before this one.
std::string EventPayload(const PublishEvent& event, std::uint64_t seq, std::uint64_t dropped);

// A change of the line as an event; detail is the line settings of an opening.
PublishEvent LineEvent(LineChange change, std::int64_t wallMs, std::string_view detail);
