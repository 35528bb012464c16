// A stand-in for the platform's port whose line is held: the driver's drain does not end
// while the line is held (hardware flow control with CTS low, a stuck USB adapter) and no
// byte ever comes in. As a platform's port must, it lets go of every blocked call when
// the opening ends; that alone ends the drain. Writes are counted where the test can see
// them after the port has gone.
#pragma once

#include "line_port.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class HeldLinePort final : public LinePort {
public:
    // heldFor: the longest a drain is held even if the opening never ends.
    explicit HeldLinePort(std::atomic<int>& writes,
                          std::chrono::milliseconds heldFor = std::chrono::seconds(30))
        : writes_(writes), heldFor_(heldFor) {}

    void EnterThread(LineThread) override {}

    LineRead Read(std::span<std::uint8_t>, bool) override {
        waitForEnd(std::chrono::hours(1));
        return {0, false, false, true};
    }
    int TakeLineErrors() override { return 0; }

    bool Write(std::span<const std::uint8_t>) override {
        ++writes_;
        const std::lock_guard lock(mutex_);
        return !ending_;
    }
    std::size_t OutputQueued() override { return 0; }
    void Drain() override {
        {
            const std::lock_guard lock(mutex_);
            ++drains_;
        }
        changed_.notify_all();
        waitForEnd(heldFor_);
    }
    std::uint32_t OutputRate() const override { return 19200; }
    void ApplySettings(const LineSettings&) override {}
    void SetReadInterval(std::uint32_t) override {}

    bool Interrupt() override {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        return true;
    }

    // Waits until a drain is held; false if none came within the limit.
    bool WaitForHeldDrain(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return drains_ > 0; });
    }

private:
    void waitForEnd(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [this] { return ending_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool ending_ = false;
    int drains_ = 0;
    std::atomic<int>& writes_;
    const std::chrono::milliseconds heldFor_;
};
