// A guard against hangs, not a timing: while one lives, a call that has not returned within
// its generous limit ends the test program with a failure, so that a hang fails its test
// instead of holding up the whole run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class HangGuard {
public:
    HangGuard(std::string what, std::chrono::milliseconds limit = std::chrono::seconds(2))
        : watcher_([this, what = std::move(what), limit] { watch(what, limit); }) {}
    ~HangGuard() {
        {
            const std::lock_guard lock(mutex_);
            returned_ = true;
        }
        changed_.notify_one();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void watch(const std::string& what, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, limit, [this] { return returned_; })) {
            std::fprintf(stderr, "FAILED: hang: %s did not return within %lld ms\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool returned_ = false;
    std::thread watcher_;
};
