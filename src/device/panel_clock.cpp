/*
 * Converts the panel's steady time to wall milliseconds and back through a single offset. The
 * offset is measured at construction and re-measured on each Now call, but it is adopted only when
 * it moves by more than kStepMs.
 */
#include "panel_clock.h"

#include <cstdlib>

namespace {

std::int64_t SystemWallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::int64_t SteadyMs(PanelTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

PanelTime FromSteadyMs(std::int64_t ms) {
    return PanelTime(std::chrono::milliseconds(ms));
}

PanelClock::PanelClock() : PanelClock(std::chrono::steady_clock::now, SystemWallMs) {}

PanelClock::PanelClock(SteadySource steady, WallSource wall)
    : steady_(std::move(steady)), wall_(std::move(wall)) {
    offsetMs_ = wall_() - SteadyMs(steady_());
}

PanelTime PanelClock::Now() {
    const PanelTime now = steady_();
    const std::int64_t offset = wall_() - SteadyMs(now);
    // Drift under a second keeps the old offset, so wall times derived earlier stay put. A
    // set-back of an hour changes the offset by 3600000, and it is adopted.
    if (std::llabs(offset - offsetMs_) > kStepMs) {
        offsetMs_ = offset;
    }
    return now;
}

std::int64_t PanelClock::WallMs(PanelTime time) const {
    return SteadyMs(time) + offsetMs_;
}

PanelTime PanelClock::FromWallMs(std::int64_t wallMs) const {
    return FromSteadyMs(wallMs - offsetMs_);
}
