#include "line_writer.h"

#include "line_port.h"

#include <algorithm>

namespace {

using std::chrono::microseconds;

constexpr std::int64_t kBitsPerCharacter = 11;
constexpr microseconds kLeastSilence{1750};
// tcdrain() taking longer than this had characters left to send: the line went quiet
// when it returned, not before.
constexpr microseconds kDrainWaited{200};

} // namespace

microseconds TransmissionTime(std::int64_t bytes, std::uint32_t baud) {
    if (baud == 0) {
        return microseconds(0);
    }
    const std::int64_t bitMicros = bytes * kBitsPerCharacter * 1'000'000;
    return microseconds((bitMicros + baud - 1) / baud);
}

microseconds InterFrameSilence(std::uint32_t baud) {
    if (baud == 0) {
        return kLeastSilence;
    }
    // 3.5 characters: 38.5 bits.
    const std::int64_t bitMicros = 7 * kBitsPerCharacter * 1'000'000 / 2;
    return std::max(kLeastSilence, microseconds((bitMicros + baud - 1) / baud));
}

// The writer waits on the queue only while it is empty; otherwise it is busy with it. It
// is woken once the lock is let go, so that it does not wake only to wait for the lock.
bool LineWriter::queue(Frame frame) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
        wake = queue_.empty();
        queue_.push_back(std::move(frame));
    }
    if (wake) {
        changed_.notify_one();
    }
    return true;
}

void LineWriter::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_one();
}

void LineWriter::run() {
    while (waitForFrame() && waitForLine()) {
        if (const std::optional<Frame> frame = takeFrame()) {
            sent(send(*frame));
        }
    }
}

// False once stopped.
bool LineWriter::waitForFrame() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    return !stopping_;
}

// The oldest frame, unless a stop has emptied the queue meanwhile.
std::optional<LineWriter::Frame> LineWriter::takeFrame() {
    const std::lock_guard lock(mutex_);
    if (queue_.empty()) {
        return std::nullopt;
    }
    Frame frame = std::move(queue_.front());
    queue_.pop_front();
    return frame;
}

// A frame the driver refused ends what was queued behind it too.
void LineWriter::sent(bool whole) {
    bool emptied = false;
    {
        const std::lock_guard lock(mutex_);
        if (!whole) {
            queue_.clear();
        }
        emptied = whole && queue_.empty();
    }
    if (emptied) {
        events_.push({IoEvent::Kind::SendEmpty, {}, 0});
    }
}

// The last frame's time on the line, then whatever the driver still holds, then the last
// characters (a UART's own buffer) by the kernel's drain, then the silence. After a
// quiet spell all of this has passed and nothing waits. False once stopped.
bool LineWriter::waitForLine() {
    if (!sleepUntil(lineEnd_)) {
        return false;
    }
    const std::uint32_t baud = port_.OutputRate();
    Clock::time_point quietFrom = lineEnd_;
    while (const std::size_t queued = port_.OutputQueued()) {
        if (!sleepUntil(Clock::now() + TransmissionTime(queued, baud))) {
            return false;
        }
        quietFrom = Clock::now();
    }
    const auto drainStarted = Clock::now();
    port_.Drain();
    if (Clock::now() - drainStarted > kDrainWaited) {
        quietFrom = Clock::now();
    }
    return sleepUntil(quietFrom + InterFrameSilence(baud));
}

// False when stopped meanwhile.
bool LineWriter::sleepUntil(Clock::time_point until) {
    std::unique_lock lock(mutex_);
    if (until > Clock::now()) {
        changed_.wait_until(lock, until, [this] { return stopping_; });
    }
    return !stopping_;
}

// The frame's time on the line counts from the write, or from when what the driver still
// holds after it will have gone, whichever is later.
bool LineWriter::send(const Frame& frame) {
    const auto started = Clock::now();
    if (!port_.Write(frame)) {
        return false;
    }
    const std::uint32_t baud = port_.OutputRate();
    lineEnd_ = std::max(
        started + TransmissionTime(static_cast<std::int64_t>(frame.size()), baud),
        Clock::now() + TransmissionTime(static_cast<std::int64_t>(port_.OutputQueued()), baud));
    return true;
}
