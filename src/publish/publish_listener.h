#pragma once

// The publisher's ear on the panel: on the GUI thread it keeps the last good registers of
// each block and the blocks' quality, and hands the publisher a copy after every good
// answer and every change of the line. It costs a copy and, when the publisher's thread
// is idle, one eventfd write.

#include "block_quality.h"
#include "panel_clock.h"
#include "panel_events.h"
#include "publish_event.h"
#include "state_payload.h"

class Publisher;

class PublishListener : public PanelListener {
public:
    explicit PublishListener(const PanelClock& clock) : clock_(clock) {}

    // The publisher to hand to, or none while publishing is off. A new one gets the state
    // as it stands.
    void SetPublisher(Publisher* publisher);

    void Answer(const BlockAnswer& answer) override;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override;
    // An entry of the panel's journal (alarms, acknowledgements, commands).
    void Event(PublishEvent event);

private:
    void HandState(PanelTime time);

    const PanelClock& clock_;
    Publisher* publisher_ = nullptr;
    StateSnapshot snapshot_;
    bool answered_ = false; // a good answer came since the panel started
};
