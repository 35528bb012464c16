/*
 * Keeps the last kKept response times in a ring and sorts a copy of them on demand for the
 * percentiles.
 */
#include "response_times.h"

#include <algorithm>
#include <vector>

namespace {

// The smallest kept time with at least `percent` of the times at or below it.
ResponseTimes::Duration NearestRank(const std::vector<ResponseTimes::Duration>& sorted,
                                    std::size_t percent) {
    // Rounds the rank up: with ten times, 95 percent gives rank 10, the largest. The max guards a
    // percent of 0.
    const std::size_t rank = (percent * sorted.size() + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

} // namespace

void ResponseTimes::Add(Duration time) {
    ring_[count_ % kKept] = time;
    ++count_;
}

std::optional<ResponseTimes::Figures> ResponseTimes::figures() const {
    if (count_ == 0) {
        return std::nullopt;
    }
    const std::size_t kept = std::min(count_, kKept);
    // Until the ring fills, only its first kept slots have been written.
    std::vector<Duration> sorted(ring_.begin(), ring_.begin() + static_cast<long>(kept));
    std::sort(sorted.begin(), sorted.end());
    return Figures{kept, ring_[(count_ - 1) % kKept], NearestRank(sorted, 50),
                   NearestRank(sorted, 95), sorted.back()};
}
