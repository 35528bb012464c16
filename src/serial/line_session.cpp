#include "line_session.h"

#include "io_guard.h"

#include <chrono>

namespace {
// A wake-up sent just before a thread entered its blocking call is lost; it is sent again
// after this long.
constexpr std::chrono::milliseconds kWakeAgain{20};
} // namespace

LineSession::LineSession(const QString& commName, const TComm::LineSettings& line,
                         std::uint32_t readIntervalMs, std::function<void()> bell)
    : events_(std::move(bell)), port_(commName, line, readIntervalMs),
      reader_(port_, events_, line.ignoreNullChar), writer_(port_, events_) {
    try {
        readThread_ = start("m7 line reader", [this] { reader_.run(); });
        writeThread_ = start("m7 line writer", [this] { writer_.run(); });
    } catch (...) {
        stop();
        throw;
    }
}

LineSession::~LineSession() {
    stop();
}

void LineSession::applySettings(const TComm::LineSettings& line) {
    reader_.setIgnoreNullChar(line.ignoreNullChar);
    port_.applySettings(line);
}

// A fault ends the opening as a loss does; either way the thread says it has ended.
std::thread LineSession::start(const char* name, std::function<void()> body) {
    const std::lock_guard lock(runningLock_);
    std::thread thread([this, name, body = std::move(body)] {
        LinePort::NameThisThread(name);
        RunGuarded(body, [this] { events_.push({IoEvent::Kind::Lost, {}, 0}); });
        const std::lock_guard ended(runningLock_);
        --running_;
        threadEnded_.notify_all();
    });
    ++running_;
    return thread;
}

// The writer may be asleep on its queue, the reader in the kernel: both are woken, again
// if a wake-up came too early, and then joined.
void LineSession::stop() {
    writer_.stop();
    std::unique_lock lock(runningLock_);
    while (running_ > 0) {
        lock.unlock();
        port_.interrupt(readThread_);
        port_.interrupt(writeThread_);
        lock.lock();
        threadEnded_.wait_for(lock, kWakeAgain, [this] { return running_ == 0; });
    }
    lock.unlock();
    for (std::thread* thread : {&readThread_, &writeThread_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
}
