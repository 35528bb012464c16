#include <gtest/gtest.h>

#include "manual_clock.h"

namespace {

constexpr std::int64_t kHour = 3'600'000;

} // namespace

// A step of the system clock moves every wall time the panel derives, earlier ones too, so
// order and spacing stay as they were; a drift below a second moves nothing.
TEST(PanelClock, FollowsAStepOfTheWallClockWithEveryTimeAtOnce) {
    const struct {
        const char* what;
        std::int64_t step;
        bool followed;
    } cases[] = {
        {"set back one hour", -kHour, true}, {"set forward 25 hours", 25 * kHour, true},
        {"1.5 s forward", 1500, true},       {"0.8 s forward", 800, false},
        {"0.5 s back", -500, false},
    };
    for (const auto& c : cases) {
        ManualClock manual(1'797'062'400'000);
        PanelClock& clock = manual.clock();
        const PanelTime earlier = clock.Now();
        const std::int64_t earlierWall = clock.WallMs(earlier);
        manual.Advance(5000);
        manual.StepWall(c.step);
        const PanelTime now = clock.Now();
        const std::int64_t shift = c.followed ? c.step : 0;
        EXPECT_EQ(clock.WallMs(earlier), earlierWall + shift) << c.what;
        EXPECT_EQ(clock.WallMs(now) - clock.WallMs(earlier), 5000) << c.what;
        EXPECT_EQ(clock.FromWallMs(clock.WallMs(earlier)), earlier) << c.what;
    }
}
