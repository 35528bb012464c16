#include "line_session.h"

#include "io_guard.h"

#include <chrono>

namespace {
// How long a wake-up that may have been missed is given before it is sent again.
constexpr std::chrono::milliseconds kWakeAgain{20};
} // namespace

LineSession::LineSession(const QString& commName, const LineSettings& line,
                         std::uint32_t readIntervalMs, std::function<void()> bell)
    : LineSession(OpenLinePort(commName, line, readIntervalMs), line, std::move(bell)) {}

LineSession::LineSession(std::unique_ptr<LinePort> port, const LineSettings& line,
                         std::function<void()> bell)
    : events_(std::move(bell)), port_(std::move(port)),
      reader_(*port_, events_, line.ignoreNullChar), writer_(*port_, events_) {
    try {
        readThread_ = start(LineThread::Reader, [this] { reader_.run(); });
        writeThread_ = start(LineThread::Writer, [this] { writer_.run(); });
    } catch (...) {
        stop();
        throw;
    }
}

LineSession::~LineSession() {
    stop();
}

void LineSession::applySettings(const LineSettings& line) {
    reader_.setIgnoreNullChar(line.ignoreNullChar);
    port_->ApplySettings(line);
}

// A fault ends the opening as a loss does; either way the thread says it has ended.
std::thread LineSession::start(LineThread role, std::function<void()> body) {
    const std::lock_guard lock(runningLock_);
    std::thread thread([this, role, body = std::move(body)] {
        RunGuarded(
            [&] {
                port_->EnterThread(role);
                body();
            },
            [this] {
                events_.push({IoEvent::Kind::Lost, {}, 0});
            });
        const std::lock_guard ended(runningLock_);
        --running_;
        threadEnded_.notify_all();
    });
    ++running_;
    return thread;
}

// The writer may be asleep on its queue, the reader in the kernel: both are woken, and
// joined once they have ended. The port says when a wake-up might be missed; it is sent
// again then.
void LineSession::stop() {
    writer_.stop();
    std::unique_lock lock(runningLock_);
    while (running_ > 0) {
        lock.unlock();
        const bool certain = port_->Interrupt();
        lock.lock();
        if (certain) {
            threadEnded_.wait(lock, [this] { return running_ == 0; });
        } else {
            threadEnded_.wait_for(lock, kWakeAgain, [this] { return running_ == 0; });
        }
    }
    lock.unlock();
    for (std::thread* thread : {&readThread_, &writeThread_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
}
