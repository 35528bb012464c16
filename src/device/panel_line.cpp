#include "panel_line.h"

#include <utility>

PanelLine::PanelLine(ProtocolState& state, RegisterImage& image, PanelClock& clock)
    : state_(state), image_(image), clock_(clock), record_(clock.Now()) {}

void PanelLine::Request(std::span<const std::uint8_t> frame, bool sent) {
    record_.Request(clock_.Now(), frame, sent);
}

// The verdict is reached on the state before the decoder changes it.
DeliveryResult PanelLine::Delivery(std::span<const std::uint8_t> bytes) {
    const PanelTime now = clock_.Now();
    LineEntry verdict = record_.Judge(now, bytes, state_);
    const DeliveryResult result = DecodeDelivery(state_, image_, verdict);
    record_.Delivery(std::move(verdict));
    if (result.storedBlock) {
        listeners_.Answer({*result.storedBlock, now, result.registers});
    }
    return result;
}

void PanelLine::PollTick() {
    record_.PollTick(clock_.Now());
}

void PanelLine::CommandGivenUp() {
    record_.CommandGivenUp(clock_.Now());
}

void PanelLine::PortOpened(std::string settings) {
    const PanelTime now = clock_.Now();
    record_.PortOpened(now, settings);
    listeners_.LineChanged(LineChange::PortOpened, now, settings);
}

void PanelLine::PortReopened(std::string settings) {
    const PanelTime now = clock_.Now();
    record_.PortReconnected(now, settings);
    listeners_.LineChanged(LineChange::PortReopened, now, settings);
}

void PanelLine::PortClosed() {
    const PanelTime now = clock_.Now();
    record_.PortClosed(now);
    listeners_.LineChanged(LineChange::PortClosed, now);
}

void PanelLine::DeviceLost() {
    const PanelTime now = clock_.Now();
    record_.DeviceLost(now);
    listeners_.LineChanged(LineChange::DeviceLost, now);
}

void PanelLine::PortOpenFailed(std::string reason) {
    record_.PortOpenFailed(clock_.Now(), std::move(reason));
}

void PanelLine::PollingSwitched(bool on) {
    listeners_.LineChanged(on ? LineChange::PollingOn : LineChange::PollingOff, clock_.Now());
}
