#pragma once

// A panel clock driven by the test: steady and wall time start equal, move together with
// Advance/Set, and the wall clock alone can be stepped as a time correction steps it.
#include <cstdint>

#include "panel_clock.h"

class ManualClock {
public:
    explicit ManualClock(std::int64_t ms = 0) : steadyMs_(ms), wallMs_(ms) {}

    void Set(std::int64_t ms) { Advance(ms - steadyMs_); }
    void Advance(std::int64_t ms) {
        steadyMs_ += ms;
        wallMs_ += ms;
    }
    void StepWall(std::int64_t ms) { wallMs_ += ms; }

    std::int64_t steadyMs() const { return steadyMs_; }
    PanelClock& clock() { return clock_; }

private:
    std::int64_t steadyMs_;
    std::int64_t wallMs_;
    PanelClock clock_{[this] { return FromSteadyMs(steadyMs_); }, [this] { return wallMs_; }};
};
