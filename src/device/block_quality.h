#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "panel_events.h"

// How far a block's values can be trusted now.
enum class Quality : std::uint8_t {
    NoData, // no good answer since the panel started
    Good,   // the last good answer is recent and the line is still being polled
    Stale,  // the values are the last known ones: too old, or the line stopped since
};

// The quality of each block's values, computed in this one place for every view. A block
// is good while its last good answer is at most two poll cycles old; it turns stale when
// that passes, or at once when the port is closed or lost or polling is switched off, and
// stays stale until it answers again while the line is polled. An answer still on its way
// when the line stopped is kept as the last good one but does not make its block good.
class BlockQuality : public PanelListener {
public:
    static constexpr std::chrono::milliseconds kFreshFor{2 * kPollCycleMs};

    void Answer(const BlockAnswer& answer) override;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override;

    Quality Of(std::uint8_t block, PanelTime now) const;
    // The quality of the block that carries the quantity.
    Quality Of(const Quantity& quantity, PanelTime now) const { return Of(quantity.block(), now); }
    std::optional<PanelTime> LastGood(std::uint8_t block) const { return lastGood_.at(block); }

private:
    std::array<std::optional<PanelTime>, kBlockCount> lastGood_{};
    std::array<bool, kBlockCount> interrupted_{};
    bool portDown_ = false;   // closed or lost since it was last opened
    bool pollingOff_ = false; // switched off since it was last switched on
};
