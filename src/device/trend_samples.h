#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "panel_events.h"
#include "register_map.h"

// The quantities of a block the trends keep, in register order: all the block carries
// but the voltage gauge's top, which is a setting of the display, not a measurement.
std::span<const Quantity> TrendQuantities(std::uint8_t block);

// A block silent for longer than two poll cycles breaks its lines.
inline constexpr std::int64_t kTrendGapMs = 2 * kPollCycleMs;
inline constexpr std::int64_t kTrendHistoryMs = 24LL * 60 * 60 * 1000;
// One day of answers of one block at the poll rate.
inline constexpr std::size_t kTrendBlockCapacity = kTrendHistoryMs / kPollCycleMs;

// One answer of one block as kept: its time (steady milliseconds, see SteadyMs), the raw
// registers of the block's trend quantities in register order, and whether a line
// drawn through the block's samples must not join it to the sample before (always so
// for the oldest).
struct TrendSample {
    std::int64_t timeMs = 0;
    bool startsSegment = true;
    std::span<const std::uint16_t> registers;
};

// The samples of one block, oldest first, for at most one day and at most `capacity`
// samples. Times are kept as 32-bit milliseconds from an origin that moves on with the
// samples, registers raw: a few bytes a sample.
class TrendBlockRing {
public:
    TrendBlockRing(std::size_t registerCount, std::size_t capacity);

    // Times are steady, so they never run backwards; one that did would take the last time.
    void Add(std::int64_t timeMs, std::span<const std::uint16_t> registers, bool startsSegment);

    std::size_t size() const { return size_; }
    TrendSample operator[](std::size_t index) const;
    // The parts of one sample, for loops over many: index below size(), slot below the
    // block's register count.
    std::int64_t TimeAt(std::size_t index) const { return originMs_ + offsets_[Slot(index)]; }
    std::uint16_t RegisterAt(std::size_t index, std::size_t slot) const {
        return registers_[Slot(index) * registerCount_ + slot];
    }
    bool StartsSegmentAt(std::size_t index) const { return index == 0 || starts_[Slot(index)]; }
    // Index of the first sample at or after timeMs; size() when there is none.
    std::size_t FirstAtOrAfter(std::int64_t timeMs) const;
    std::size_t MemoryBytes() const;

private:
    std::size_t Slot(std::size_t index) const { return (first_ + index) % capacity_; }
    void DropOlderThan(std::int64_t timeMs);
    void MoveOriginFor(std::int64_t timeMs);
    void Reserve(std::size_t samples);
    void Store(std::size_t slot, std::int64_t timeMs, std::span<const std::uint16_t> registers,
               bool startsSegment);

    std::size_t registerCount_;
    std::size_t capacity_;
    std::int64_t originMs_ = 0;
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint16_t> registers_;
    std::vector<bool> starts_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

// Every good block answer of the run, kept for the trend window, and the breaks where
// the line went quiet on purpose or by accident (port closed or lost, polling off).
class TrendSamples : public PanelListener {
public:
    explicit TrendSamples(std::size_t capacityPerBlock = kTrendBlockCapacity);

    void Answer(const BlockAnswer& answer) override;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override;
    // No line joins a sample before this call to one after it.
    void AddBreak();

    const TrendBlockRing& Block(std::uint8_t block) const { return blocks_.at(block); }
    std::size_t MemoryBytes() const;

private:
    std::array<TrendBlockRing, kBlockCount> blocks_;
    std::array<bool, kBlockCount> breakPending_{true, true, true};
};
