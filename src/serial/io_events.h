// What the I/O threads of one opening have for the GUI thread, queued under a standard
// mutex so that the thread checker sees every hand-off. Each event rings the bell once and
// each ring takes the oldest event, so that a handler that runs a nested event loop still
// sees them in order.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

struct IoEvent {
    enum class Kind { Received, LineErrors, SendEmpty, Lost };
    Kind kind;
    std::vector<std::uint8_t> bytes; // Received
    int errors = 0;                  // LineErrors
};

class IoEvents {
public:
    // bell is called on the I/O thread that queued the event.
    explicit IoEvents(std::function<void()> bell) : bell_(std::move(bell)) {}

    // Events of a kind nobody listens to are dropped here, before they wake anyone.
    void setWanted(IoEvent::Kind kind, bool wanted) { wanted_[Index(kind)] = wanted; }

    void push(IoEvent event) {
        if (!wanted_[Index(event.kind)]) {
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(event));
        }
        bell_();
    }

    std::optional<IoEvent> takeOne() {
        const std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return std::nullopt;
        }
        IoEvent event = std::move(queue_.front());
        queue_.pop_front();
        return event;
    }

private:
    static std::size_t Index(IoEvent::Kind kind) { return static_cast<std::size_t>(kind); }

    const std::function<void()> bell_;
    std::array<std::atomic<bool>, 4> wanted_{true, true, true, true};
    std::mutex mutex_;
    std::deque<IoEvent> queue_;
};
