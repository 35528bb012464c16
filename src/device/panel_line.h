#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "decoder.h"
#include "line_record.h"
#include "panel_clock.h"
#include "panel_events.h"
#include "protocol_state.h"
#include "register_image.h"

// The panel's side of the serial line: every request that goes out and every delivery
// that comes in, each delivery judged once, the verdict acted on by the decoder and kept
// in the line record, and every stored answer and change of the line handed to the one
// list of listeners. The window's handlers call it and apply what it returns.
class PanelLine {
public:
    PanelLine(ProtocolState& state, RegisterImage& image, PanelClock& clock);

    void Request(std::span<const std::uint8_t> frame, bool sent);
    DeliveryResult Delivery(std::span<const std::uint8_t> bytes);
    void PollTick();
    void CommandGivenUp();

    void PortOpened(std::string settings);
    void PortReopened(std::string settings);
    void PortClosed();
    void DeviceLost();
    void PortOpenFailed(std::string reason);
    void PollingSwitched(bool on);

    PanelListeners& listeners() { return listeners_; }
    const LineRecord& record() const { return record_; }
    LineRecord& record() { return record_; }
    PanelClock& clock() { return clock_; }

private:
    ProtocolState& state_;
    RegisterImage& image_;
    PanelClock& clock_;
    LineRecord record_;
    PanelListeners listeners_;
};
