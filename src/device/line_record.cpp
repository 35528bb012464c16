/*
 * Keeps the running account of the serial line. Requests, judged deliveries, poll ticks and port
 * events each become a LineEntry, which Add counts and appends to a bounded log. Request remembers
 * the last sent request and sets awaiting_. Delivery, PollTick, CommandGivenUp and the port-loss
 * events clear awaiting_ again. Judge builds the verdict that Delivery then records, so it runs
 * first. The counters, the last good answer and the last failure live beside the log, so trimming
 * or clearing the log leaves them intact.
 */
#include "line_record.h"

#include <utility>

#include "line_classify.h"

void LineRecord::Request(LineClock::time_point time, std::span<const std::uint8_t> frame,
                         bool sent) {
    // A refused request is still described and logged. Only one that went out becomes the request
    // that later deliveries and ticks are matched against.
    LineEntry entry = DescribeRequest(time, frame, sent, portOpen_);
    if (sent) {
        lastRequest_ = entry;
        awaiting_ = true;
    }
    Add(std::move(entry));
}

LineEntry LineRecord::Judge(LineClock::time_point time, std::span<const std::uint8_t> bytes,
                            const ProtocolState& before) const {
    // Passes no request when none has gone out yet. awaiting_ tells the classifier whether the
    // remembered request has already had a delivery.
    return ClassifyDelivery(time, bytes, before, lastRequest_ ? &*lastRequest_ : nullptr,
                            awaiting_);
}

void LineRecord::Delivery(LineEntry verdict) {
    // Any delivery ends the wait, whatever its verdict, so a later tick does not also report the
    // request as unanswered.
    awaiting_ = false;
    if (verdict.event == LineEvent::GoodAnswer) {
        lastGood_ = verdict.time;
        if (verdict.responseTime) {
            times_.Add(*verdict.responseTime);
        }
    }
    Add(std::move(verdict));
}

void LineRecord::PollTick(LineClock::time_point time) {
    // awaiting_ is only ever set together with lastRequest_, so the dereference runs only when a
    // request exists. A waiting write is left for CommandGivenUp.
    if (!awaiting_ || lastRequest_->event != LineEvent::ReadRequest) {
        return;
    }
    awaiting_ = false;
    // The unanswered entry copies the request's fields but carries none of its bytes.
    LineEntry entry = *lastRequest_;
    entry.time = time;
    entry.event = LineEvent::Unanswered;
    entry.bytes.clear();
    entry.length = 0;
    Add(std::move(entry));
}

// The write that went unechoed, when one went out at all.
bool LineRecord::CommandGivenUp(LineClock::time_point time) {
    LineEntry entry;
    const bool writeWaiting =
        awaiting_ && lastRequest_ && lastRequest_->event == LineEvent::WriteRequest;
    if (writeWaiting) {
        entry = *lastRequest_;
        entry.bytes.clear();
        entry.length = 0;
        awaiting_ = false;
    }
    entry.time = time;
    entry.event = LineEvent::CommandGivenUp;
    // With no write waiting, the entry starts empty and is marked as having asked nothing.
    entry.nothingAsked = !writeWaiting;
    Add(std::move(entry));
    return writeWaiting;
}

void LineRecord::PortOpened(LineClock::time_point time, std::string settings) {
    // Counts since opening restart with each opening or reconnection, while the log and the counts
    // since start run on.
    sinceOpened_ = {};
    portOpen_ = true;
    PortEvent(time, LineEvent::PortOpened, std::move(settings));
}

void LineRecord::PortReconnected(LineClock::time_point time, std::string settings) {
    sinceOpened_ = {};
    portOpen_ = true;
    PortEvent(time, LineEvent::Reconnected, std::move(settings));
}

void LineRecord::PortClosed(LineClock::time_point time) {
    portOpen_ = false;
    awaiting_ = false;
    PortEvent(time, LineEvent::PortClosed, {});
}

void LineRecord::DeviceLost(LineClock::time_point time) {
    portOpen_ = false;
    awaiting_ = false;
    PortEvent(time, LineEvent::DeviceLost, {});
}

void LineRecord::PortOpenFailed(LineClock::time_point time, std::string reason) {
    PortEvent(time, LineEvent::OpenFailed, std::move(reason));
}

void LineRecord::RecordingChanged(LineClock::time_point time, bool recording, std::string text) {
    PortEvent(time, recording ? LineEvent::RecordingResumed : LineEvent::RecordingStopped,
              std::move(text));
}

void LineRecord::PortEvent(LineClock::time_point time, LineEvent event, std::string text) {
    LineEntry entry;
    entry.time = time;
    entry.event = event;
    entry.text = std::move(text);
    Add(std::move(entry));
}

std::uint64_t LineRecord::count(LineEvent event, Span span) const {
    const Counters& counters = span == Span::SinceStart ? sinceStart_ : sinceOpened_;
    return counters[static_cast<std::size_t>(event)];
}

void LineRecord::clearLog() {
    // Numbering continues after a clear: the next entry gets the sequence number the cleared log
    // would have given it.
    firstSeq_ = endSeq();
    log_.clear();
}

void LineRecord::Count(const LineEntry& entry) {
    const auto index = static_cast<std::size_t>(entry.event);
    ++sinceStart_[index];
    // Events that IsPortEvent accepts count only since start, so sinceOpened_ holds line traffic
    // alone.
    if (!IsPortEvent(entry.event)) {
        ++sinceOpened_[index];
    }
    if (IsFailure(entry.event)) {
        lastFailure_ = Failure{entry.time, entry.event, entry.code};
    }
}

void LineRecord::Add(LineEntry entry) {
    Count(entry);
    log_.push_back(std::move(entry));
    // Dropping the oldest advances firstSeq_ so that sequence numbers stay attached to their
    // entries. With 10000 kept and firstSeq_ at 0, the next Add leaves firstSeq_ at 1 and endSeq()
    // at 10001.
    if (log_.size() > kKeptEntries) {
        log_.pop_front();
        ++firstSeq_;
    }
}
