/*
 * Builds the JSON text of one event for the queue, and turns a line change into an event with
 * fixed machine and human names. The fields go out in a fixed order: seq, time, kind, event and
 * text, then the details in their order, then dropped when events were lost.
 */
#include "publish_event.h"

#include "json_text.h"
#include "wall_time_text.h"

std::string EventPayload(const PublishEvent& event, std::uint64_t seq, std::uint64_t dropped) {
    JsonObject json;
    json.Integer("seq", static_cast<std::int64_t>(seq))
        .String("time", IsoLocalTime(event.wallMs))
        .String("kind", event.kind)
        .String("event", event.event)
        .String("text", event.text);
    // Detail keys follow the fixed ones and are not checked against them, so a detail named text
    // appears as a second text key.
    for (const auto& [key, value] : event.details) {
        json.String(key, value);
    }
    // dropped is left out when zero; with 3 lost just before, the event carries "dropped":3.
    if (dropped > 0) {
        json.Integer("dropped", static_cast<std::int64_t>(dropped));
    }
    return json.Text();
}

namespace {

struct LineEventName {
    std::string_view event;
    std::string_view text;
};

LineEventName NameOf(LineChange change) {
    switch (change) {
    case LineChange::PortOpened:
        return {"port_opened", "Port opened"};
    case LineChange::PortClosed:
        return {"port_closed", "Port closed"};
    case LineChange::DeviceLost:
        return {"device_lost", "Device lost"};
    case LineChange::PortReopened:
        return {"port_reopened", "Port reopened"};
    case LineChange::PollingOn:
        return {"polling_on", "Polling on"};
    case LineChange::PollingOff:
        // PollingOff, and any value outside the listed ones, falls through to the return after the
        // switch.
        break;
    }
    return {"polling_off", "Polling off"};
}

} // namespace

PublishEvent LineEvent(LineChange change, std::int64_t wallMs, std::string_view detail) {
    const LineEventName name = NameOf(change);
    PublishEvent event{wallMs, "line", std::string(name.event), std::string(name.text), {}};
    // A detail is appended to the text after a colon and is also kept as its own line field.
    if (!detail.empty()) {
        event.text += ": ";
        event.text += detail;
        event.details.emplace_back("line", detail);
    }
    return event;
}
