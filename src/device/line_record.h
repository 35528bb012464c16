#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "line_entry.h"
#include "protocol_state.h"
#include "response_times.h"

// Everything that happened on the serial line: every request and delivery, classified,
// counted and kept in a bounded log, and the port's events. It only watches: the
// decoder's behaviour does not depend on it. Time stamps are passed in.
class LineRecord {
public:
    static constexpr std::size_t kKeptEntries = 10000;

    enum class Span { SinceStart, SinceOpened };

    // The last failure, kept apart from the log so that clearing the log keeps it.
    struct Failure {
        LineClock::time_point time;
        LineEvent event;
        std::uint8_t code; // exception code, for exceptions
    };

    explicit LineRecord(LineClock::time_point origin) : origin_(origin) {}

    // A request handed to the serial line; `sent` is false when the line refused it.
    void Request(LineClock::time_point time, std::span<const std::uint8_t> frame, bool sent);
    // The verdict on a delivery, given the state the decoder is about to see and what the
    // record knows of the request it answers.
    LineEntry Judge(LineClock::time_point time, std::span<const std::uint8_t> bytes,
                    const ProtocolState& before) const;
    // Records a delivery by its verdict.
    void Delivery(LineEntry verdict);
    // A poll tick: a read request still without any delivery went unanswered.
    void PollTick(LineClock::time_point time);
    // The command time-out ended the wait for an echo. True when the write had gone out.
    bool CommandGivenUp(LineClock::time_point time);

    void PortOpened(LineClock::time_point time, std::string settings);
    void PortReconnected(LineClock::time_point time, std::string settings);
    void PortClosed(LineClock::time_point time);
    void DeviceLost(LineClock::time_point time);
    void PortOpenFailed(LineClock::time_point time, std::string reason);
    // The history store stopped recording, or records again; text: what happened.
    void RecordingChanged(LineClock::time_point time, bool recording, std::string text);

    LineClock::time_point origin() const { return origin_; }
    std::uint64_t count(LineEvent event, Span span) const;
    const ResponseTimes& responseTimes() const { return times_; }
    const std::optional<LineClock::time_point>& lastGoodAnswer() const { return lastGood_; }
    const std::optional<Failure>& lastFailure() const { return lastFailure_; }

    // The kept log: entries numbered from the start of the run, the oldest dropped first.
    std::uint64_t firstSeq() const { return firstSeq_; }
    std::uint64_t endSeq() const { return firstSeq_ + log_.size(); }
    const LineEntry& at(std::uint64_t seq) const { return log_[seq - firstSeq_]; }
    void clearLog();

private:
    void Add(LineEntry entry);
    void Count(const LineEntry& entry);
    void PortEvent(LineClock::time_point time, LineEvent event, std::string text);

    using Counters = std::array<std::uint64_t, kLineEventCount>;

    LineClock::time_point origin_;
    std::deque<LineEntry> log_;
    std::uint64_t firstSeq_ = 0;
    Counters sinceStart_{};
    Counters sinceOpened_{};
    ResponseTimes times_;
    std::optional<LineEntry> lastRequest_; // the last request that went out
    bool awaiting_ = false;                // it has had no delivery yet
    bool portOpen_ = false;
    std::optional<LineClock::time_point> lastGood_;
    std::optional<Failure> lastFailure_;
};
