/*
 * Sorts LineEvent values for the line record: which way an entry went, whether it counts as a
 * failure, and whether it is a port event.
 */
#include "line_entry.h"

LineDirection DirectionOf(LineEvent event) {
    switch (event) {
    case LineEvent::ReadRequest:
    case LineEvent::WriteRequest:
    case LineEvent::RequestNotSent:
        return LineDirection::Out;
    case LineEvent::GoodAnswer:
    case LineEvent::EchoMatches:
    case LineEvent::EchoDiffers:
    case LineEvent::ExceptionResponse:
    case LineEvent::OtherAddress:
    case LineEvent::NotBlockAnswer:
    case LineEvent::TooShort:
    case LineEvent::TooLong:
    case LineEvent::CrcMismatch:
        return LineDirection::In;
    // The events the panel finds itself and the port events have no direction.
    default:
        return LineDirection::None;
    }
}

// Any event not listed counts as a failure, including a request not sent and every delivery but a
// good answer or a matching echo.
bool IsFailure(LineEvent event) {
    switch (event) {
    case LineEvent::ReadRequest:
    case LineEvent::WriteRequest:
    case LineEvent::GoodAnswer:
    case LineEvent::EchoMatches:
    case LineEvent::PortOpened:
    case LineEvent::PortClosed:
    case LineEvent::Reconnected:
    case LineEvent::RecordingResumed:
        return false;
    default:
        return true;
    }
}

// Rests on the enum's order: PortOpened and every event after it are port events, so an event
// added at the end counts as one.
bool IsPortEvent(LineEvent event) {
    return event >= LineEvent::PortOpened;
}
