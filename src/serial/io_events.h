// What the I/O threads of one opening have for the GUI thread, queued under a standard
// mutex so that the thread checker sees every hand-off. Each event rings the bell once and
// each ring takes the oldest event, so that a handler that runs a nested event loop still
// sees them in order.
#pragma once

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

    void push(IoEvent event) {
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
    const std::function<void()> bell_;
    std::mutex mutex_;
    std::deque<IoEvent> queue_;
};
