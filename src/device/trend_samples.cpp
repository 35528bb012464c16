/*
 * Keeps, for each block, a bounded ring of timed samples of the trended quantities, fed by each
 * stored block answer. Times are stored as 32-bit offsets from a per-ring origin and stay
 * non-decreasing. Samples more than kTrendHistoryMs older than the newest are dropped. A sample
 * starts a new segment after a port close, a device loss or a polling stop, after a silence longer
 * than kTrendGapMs, or when the ring was empty.
 */
#include "trend_samples.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// The largest span an offset can hold.
constexpr std::int64_t kMaxOffsetMs = std::numeric_limits<std::uint32_t>::max();
// No block carries more quantities than this.
constexpr std::size_t kMostKept = 5;

} // namespace

std::span<const Quantity> TrendQuantities(std::uint8_t block) {
    // Built once, on first use: each block's quantities from the register map, minus the voltage
    // gauge top.
    static const auto kKept = [] {
        std::array<std::vector<Quantity>, kBlockCount> kept;
        for (std::uint8_t b = 0; b < kBlockCount; ++b) {
            for (const Quantity& q : BlockQuantities(b)) {
                if (q.id != QuantityId::VoltageTop) {
                    kept.at(b).push_back(q);
                }
            }
        }
        return kept;
    }();
    // A block past the last one throws std::out_of_range.
    return kKept.at(block);
}

TrendBlockRing::TrendBlockRing(std::size_t registerCount, std::size_t capacity)
    : registerCount_(registerCount), capacity_(std::max<std::size_t>(capacity, 1)) {}

void TrendBlockRing::Add(std::int64_t timeMs, std::span<const std::uint16_t> registers,
                         bool startsSegment) {
    if (registers.size() != registerCount_) {
        throw std::invalid_argument("register count differs from the block's");
    }
    if (size_ == 0) {
        // An empty ring, including one emptied by age, takes the new time as its origin.
        originMs_ = timeMs;
    }
    // A time earlier than the newest kept one is raised to it, keeping times sorted for
    // FirstAtOrAfter. With the newest at 5000 and a new time of 4990, the sample is stored at
    // 5000.
    timeMs = std::max(timeMs, size_ == 0 ? timeMs : TimeAt(size_ - 1));
    // Old samples go first, so the origin can move to the oldest sample that stays.
    DropOlderThan(timeMs - kTrendHistoryMs);
    MoveOriginFor(timeMs);
    // When the ring is full, the oldest sample gives up its slot.
    if (size_ == capacity_) {
        first_ = Slot(1);
        --size_;
    }
    // The first sample in an empty ring always starts a segment.
    Store(Slot(size_), timeMs, registers, startsSegment || size_ == 0);
    ++size_;
}

// Slots fill in order until the ring is full, so a slot is either the next one to
// append or one already there. Storage grows in steps, never past the capacity.
void TrendBlockRing::Store(std::size_t slot, std::int64_t timeMs,
                           std::span<const std::uint16_t> registers, bool startsSegment) {
    const auto offset = static_cast<std::uint32_t>(timeMs - originMs_);
    if (slot == offsets_.size()) {
        if (slot == offsets_.capacity()) {
            // Storage grows by doubling from 256, capped at the capacity: filling slot 256
            // reserves 512.
            Reserve(std::min(capacity_, std::max<std::size_t>(2 * slot, 256)));
        }
        offsets_.push_back(offset);
        registers_.insert(registers_.end(), registers.begin(), registers.end());
        starts_.push_back(startsSegment);
        return;
    }
    offsets_[slot] = offset;
    // Register values lie slot by slot, registerCount_ values to a slot.
    std::copy(registers.begin(), registers.end(), registers_.begin() + slot * registerCount_);
    starts_[slot] = startsSegment;
}

void TrendBlockRing::Reserve(std::size_t samples) {
    offsets_.reserve(samples);
    registers_.reserve(samples * registerCount_);
    starts_.reserve(samples);
}

void TrendBlockRing::DropOlderThan(std::int64_t timeMs) {
    // Times are sorted, so dropping from the oldest stops at the first sample inside the window.
    while (size_ > 0 && TimeAt(0) < timeMs) {
        first_ = Slot(1);
        --size_;
    }
}

// Kept samples span at most a day, far less than 32 bits of milliseconds: when a new
// time no longer fits, the origin moves to the oldest kept sample.
void TrendBlockRing::MoveOriginFor(std::int64_t timeMs) {
    if (timeMs - originMs_ <= kMaxOffsetMs) {
        return;
    }
    const std::int64_t newOrigin = size_ == 0 ? timeMs : TimeAt(0);
    // Every kept time is at or after the oldest, so subtracting the shift leaves each offset
    // non-negative.
    const auto shift = static_cast<std::uint32_t>(newOrigin - originMs_);
    for (std::size_t i = 0; i < size_; ++i) {
        offsets_[Slot(i)] -= shift;
    }
    originMs_ = newOrigin;
}

TrendSample TrendBlockRing::operator[](std::size_t index) const {
    if (index >= size_) {
        throw std::out_of_range("no such sample");
    }
    const std::size_t slot = Slot(index);
    // The oldest kept sample always reads as a segment start, since what preceded it is gone.
    return {
        TimeAt(index), index == 0 || starts_[slot],
        std::span<const std::uint16_t>(registers_).subspan(slot * registerCount_, registerCount_)};
}

// Binary search for the first sample at or after timeMs. It returns size() when every sample is
// earlier.
std::size_t TrendBlockRing::FirstAtOrAfter(std::int64_t timeMs) const {
    std::size_t low = 0;
    std::size_t high = size_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (TimeAt(mid) < timeMs) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

std::size_t TrendBlockRing::MemoryBytes() const {
    // Counts the storage reserved rather than used, with the start flags at one bit each.
    return offsets_.capacity() * sizeof(std::uint32_t) +
           registers_.capacity() * sizeof(std::uint16_t) + (starts_.capacity() + 7) / 8;
}

TrendSamples::TrendSamples(std::size_t capacityPerBlock)
    : blocks_{TrendBlockRing(TrendQuantities(0).size(), capacityPerBlock),
              TrendBlockRing(TrendQuantities(1).size(), capacityPerBlock),
              TrendBlockRing(TrendQuantities(2).size(), capacityPerBlock)} {}

void TrendSamples::Answer(const BlockAnswer& answer) {
    const std::span<const Quantity> kept = TrendQuantities(answer.block);
    // Values go into a fixed array large enough for any block, and only the first kept.size() of
    // them are passed on.
    std::array<std::uint16_t, kMostKept> values{};
    std::transform(kept.begin(), kept.end(), values.begin(),
                   [&answer](const Quantity& q) { return answer.Register(q.reg); });
    const std::int64_t timeMs = SteadyMs(answer.time);
    TrendBlockRing& ring = blocks_.at(answer.block);
    // The gap is measured against the newest sample before this one is added.
    const bool silentTooLong =
        ring.size() > 0 && timeMs - ring.TimeAt(ring.size() - 1) > kTrendGapMs;
    ring.Add(timeMs, std::span<const std::uint16_t>(values).first(kept.size()),
             breakPending_.at(answer.block) || silentTooLong);
    // Only this block's pending break is consumed. The other blocks start their segment on their
    // own next answer.
    breakPending_.at(answer.block) = false;
}

void TrendSamples::LineChanged(LineChange change, PanelTime, std::string_view) {
    // Only these three changes set a break, and it takes effect on each block's next answer.
    if (change == LineChange::PortClosed || change == LineChange::DeviceLost ||
        change == LineChange::PollingOff) {
        AddBreak();
    }
}

void TrendSamples::AddBreak() {
    breakPending_.fill(true);
}

std::size_t TrendSamples::MemoryBytes() const {
    // sizeof(*this) already includes each ring's own members, so only their heap storage is added.
    std::size_t bytes = sizeof(*this);
    for (const TrendBlockRing& ring : blocks_) {
        bytes += ring.MemoryBytes();
    }
    return bytes;
}
