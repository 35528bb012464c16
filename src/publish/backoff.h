#pragma once

#include <algorithm>
#include <chrono>

// The wait before the next connection attempt: 1 s after the first failure, doubling to at
// most 30 s, back to 1 s once the broker has accepted a connection.
class Backoff {
public:
    static constexpr std::chrono::seconds kFirst{1};
    static constexpr std::chrono::seconds kLongest{30};

    std::chrono::seconds Next() {
        const std::chrono::seconds wait = next_;
        next_ = std::min(next_ * 2, kLongest);
        return wait;
    }
    void Reset() { next_ = kFirst; }

private:
    std::chrono::seconds next_ = kFirst;
};
