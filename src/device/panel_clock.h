#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The panel's own time: steady, so that order, durations and gaps never depend on the
// system clock.
using PanelTime = std::chrono::steady_clock::time_point;

// The one place where the panel's time becomes wall time (milliseconds since 1970, UTC)
// and back. The wall time of a panel time is the steady time plus one offset, taken from
// the system clock. When the system clock steps (set back or forward by more than a
// second, as a time correction does), the offset follows it and every time derived from
// then on, earlier ones included, moves with it: nothing recorded is hidden, reordered or
// dropped, and what is shown agrees with the corrected clock. GUI thread only.
class PanelClock {
public:
    using SteadySource = std::function<PanelTime()>;
    using WallSource = std::function<std::int64_t()>;

    static constexpr std::int64_t kStepMs = 1000;

    // The system's clocks.
    PanelClock();
    PanelClock(SteadySource steady, WallSource wall);

    // Reads both clocks and follows a step of the wall clock.
    PanelTime Now();
    std::int64_t NowWallMs() { return WallMs(Now()); }

    std::int64_t WallMs(PanelTime time) const;
    PanelTime FromWallMs(std::int64_t wallMs) const;

private:
    SteadySource steady_;
    WallSource wall_;
    std::int64_t offsetMs_ = 0; // wall milliseconds minus steady milliseconds
};

// Whole milliseconds of a steady time, for keeping many of them compactly.
std::int64_t SteadyMs(PanelTime time);
PanelTime FromSteadyMs(std::int64_t ms);
