#pragma once

// What <prefix>/state carries: the time of each block's last good answer, every value the
// panel shows, scaled, with its unit and quality, the run state and each alarm bit by name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "block_quality.h"
#include "register_map.h"

// The panel at one moment, as the publisher needs it: a copy the GUI thread hands over.
struct StateSnapshot {
    std::array<std::array<std::uint16_t, kBlockRegisterCount>, kBlockCount> registers{};
    BlockQuality quality;
    std::int64_t wallOffsetMs = 0; // wall milliseconds minus steady milliseconds

    std::uint16_t Register(std::uint8_t reg) const {
        return registers.at(BlockOf(reg)).at(reg - FirstRegisterOf(BlockOf(reg)));
    }
    std::int64_t WallMs(PanelTime time) const { return SteadyMs(time) + wallOffsetMs; }
};

std::string_view QualityText(Quality quality);

// The state as it stands at `now`: a block's quality is taken at that moment, so a state
// published late (after the broker came back) says how old its values are.
std::string StatePayload(const StateSnapshot& snapshot, PanelTime now);

// When the quality of some block will next change from good to stale, if any is good now.
std::optional<PanelTime> NextStaleTime(const StateSnapshot& snapshot, PanelTime now);
