/*
 * Stamps each line event with the panel clock and hands it to the line record, then tells the
 * listeners what resulted. For a delivery, the record judges it against the protocol state as it
 * stands, and the command it ends is worked out from that same state. Only after that does
 * DecodeDelivery change the state and the register image. Open failures and recording changes go
 * only to the record, and polling switches go only to the listeners.
 */
#include "panel_line.h"

#include <optional>
#include <utility>

namespace {

// A delivery taken as the echo of the outstanding command ends it; the command is the
// one the state names before the decoder acts.
std::optional<CommandEvent> CommandEnded(const LineEntry& verdict, const ProtocolState& before) {
    if (!verdict.echoOfWrite) {
        return std::nullopt;
    }
    // Register and value come from the state before decoding, which still names the outstanding
    // write.
    CommandEvent command{verdict.time, before.WriteRegister, before.WriteValue};
    // A delivery with nothing asked counts as not sent even when it is an exception. Any verdict
    // not listed here keeps the default EchoMatches.
    if (verdict.nothingAsked) {
        command.outcome = CommandOutcome::NotSent;
    } else if (verdict.event == LineEvent::ExceptionResponse) {
        command.outcome = CommandOutcome::Refused;
        command.code = verdict.code;
    } else if (verdict.event == LineEvent::EchoDiffers) {
        command.outcome = CommandOutcome::EchoDiffers;
    }
    return command;
}

} // namespace

PanelLine::PanelLine(ProtocolState& state, RegisterImage& image, PanelClock& clock)
    : state_(state), image_(image), clock_(clock), record_(clock.Now()) {}

void PanelLine::Request(std::span<const std::uint8_t> frame, bool sent) {
    record_.Request(clock_.Now(), frame, sent);
}

// The verdict is reached on the state before the decoder changes it.
DeliveryResult PanelLine::Delivery(std::span<const std::uint8_t> bytes) {
    const PanelTime now = clock_.Now();
    // Judging and CommandEnded must both read state_ before DecodeDelivery changes it.
    LineEntry verdict = record_.Judge(now, bytes, state_);
    const std::optional<CommandEvent> command = CommandEnded(verdict, state_);
    const DeliveryResult result = DecodeDelivery(state_, image_, verdict);
    // The verdict is moved into the record only after the decoder has used it.
    record_.Delivery(std::move(verdict));
    if (result.storedBlock) {
        // The answer carries the delivery's time, the same time the verdict was stamped with.
        listeners_.Answer({*result.storedBlock, now, result.registers});
    }
    if (command) {
        listeners_.Command(*command);
    }
    return result;
}

void PanelLine::PollTick() {
    const PanelTime now = clock_.Now();
    record_.PollTick(now);
    listeners_.Tick(now);
}

// The time-out leaves the command's register and value in the state.
void PanelLine::CommandGivenUp() {
    const PanelTime now = clock_.Now();
    // The record reports whether a write was actually waiting, and that alone picks GivenUp over
    // NotSent.
    const bool wentOut = record_.CommandGivenUp(now);
    listeners_.Command({now, state_.WriteRegister, state_.WriteValue,
                        wentOut ? CommandOutcome::GivenUp : CommandOutcome::NotSent});
}

void PanelLine::PortOpened(std::string settings) {
    const PanelTime now = clock_.Now();
    // settings is copied here, not moved, because the listeners still need it.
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

void PanelLine::RecordingChanged(bool recording, std::string text) {
    record_.RecordingChanged(clock_.Now(), recording, std::move(text));
}

void PanelLine::PollingSwitched(bool on) {
    listeners_.LineChanged(on ? LineChange::PollingOn : LineChange::PollingOff, clock_.Now());
}
