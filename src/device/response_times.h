#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

// Response times of the last answers, in a ring, with their order statistics.
class ResponseTimes {
public:
    using Duration = std::chrono::steady_clock::duration;
    static constexpr std::size_t kKept = 100;

    struct Figures {
        std::size_t count = 0;
        Duration last{};
        Duration median{};
        Duration p95{};
        Duration max{};
    };

    void Add(Duration time);
    // Nearest-rank percentiles over the kept times; nothing before the first answer.
    std::optional<Figures> figures() const;

private:
    std::array<Duration, kKept> ring_{};
    std::size_t count_ = 0; // all added, the ring holds the last kKept
};
