// What the operator sees after one refresh tick, register by register: each test names
// the widget a register drives, so a swapped or forgotten assignment fails by name.
#include <map>
#include <string>

#include "window_fixture.h"

namespace {

const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

} // namespace

class OperatorViewTest : public WindowTest {
protected:
    void Refresh(const std::map<int, std::uint16_t>& registers) {
        for (const auto& [reg, value] : registers) {
            image.Registers[reg] = value;
        }
        form->Timer2Timer();
    }

    std::vector<TiLedRound*> AlarmLamps() const {
        return {form->iLedRound1, form->iLedRound2, form->iLedRound3,
                form->iLedRound4, form->iLedRound5, form->iLedRound6,
                form->iLedRound7, form->iLedRound8, form->iLedRound9};
    }
};

// Bit n of register 13 turns iLedRound(n+1) red and leaves every other lamp lime.
TEST_F(OperatorViewTest, EachAlarmBitDrivesItsOwnLampOnly) {
    const std::vector<TiLedRound*> lamps = AlarmLamps();
    for (int bit = 0; bit < 9; ++bit) {
        Refresh({{13, static_cast<std::uint16_t>(1u << bit)}});
        for (int lamp = 0; lamp < 9; ++lamp) {
            EXPECT_EQ(lamps[lamp]->activeColor(), lamp == bit ? kRed : kLime)
                << "bit " << bit << ", iLedRound" << lamp + 1;
            EXPECT_FALSE(lamps[lamp]->active()) << "alarm lamps are never switched on";
        }
    }
    Refresh({{13, 0x01FF}});
    for (int lamp = 0; lamp < 9; ++lamp) {
        EXPECT_EQ(lamps[lamp]->activeColor(), kRed) << "all bits, iLedRound" << lamp + 1;
    }
    Refresh({{13, 0xFE00}});
    for (int lamp = 0; lamp < 9; ++lamp) {
        EXPECT_EQ(lamps[lamp]->activeColor(), kLime) << "bits 9-15, iLedRound" << lamp + 1;
    }
}

// Distinct values in registers 10, 11 and 12, so a swapped or forgotten bar shows.
TEST_F(OperatorViewTest, BarsAndThermometerFollowTheirRegisters) {
    const struct {
        std::uint16_t input, output, temperature;
        double bar1, bar2, thermometer;
    } cases[] = {
        {250, 730, 42, 25.0, 73.0, 42.0}, {730, 250, 87, 73.0, 25.0, 87.0},
        {1000, 0, 0, 100.0, 0.0, 0.0},    {0, 5000, 150, 0.0, 100.0, 100.0},
        {0, 0, 25, 0.0, 0.0, 25.0},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.input) + "/" + std::to_string(c.output) + "/" +
                                 std::to_string(c.temperature);
        Refresh({{10, c.input}, {11, c.output}, {12, c.temperature}});
        EXPECT_DOUBLE_EQ(form->iLedBar1->position(), c.bar1) << what;
        EXPECT_DOUBLE_EQ(form->iLedBar2->position(), c.bar2) << what;
        EXPECT_DOUBLE_EQ(form->iThermometer1->position(), c.thermometer) << what;
        const int segments = form->iLedBar1->segmentCount();
        EXPECT_EQ(form->iLedBar1->litSegments(), qRound(segments * c.bar1 / 100.0)) << what;
        EXPECT_EQ(form->iLedBar2->litSegments(), qRound(segments * c.bar2 / 100.0)) << what;
    }
}

// The range comes before the pointer in the same tick: with the top raised, the pointer
// stands where the voltage says at once, not clamped to the old top until the next tick.
TEST_F(OperatorViewTest, GaugeRangeIsSetBeforeItsPointer) {
    const struct {
        std::uint16_t top, voltage;
        double max, pointer;
    } steps[] = {
        {2000, 3500, 200.0, 200.0}, // pointer held at the top
        {3000, 3500, 300.0, 300.0}, // top raised: pointer at the new top
        {3800, 2300, 380.0, 230.0}, // inside the raised range
        {2200, 2300, 220.0, 220.0}, // top lowered below the voltage
        {0, 2300, 0.0, 0.0},        // a range of zero width
        {3800, 3000, 380.0, 300.0}, // from zero width straight to the value
    };
    for (const auto& s : steps) {
        Refresh({{15, s.top}, {23, s.voltage}});
        EXPECT_DOUBLE_EQ(form->iLinearGauge1->positionMax(), s.max) << s.top << "/" << s.voltage;
        EXPECT_DOUBLE_EQ(form->iLinearGauge1->position(), s.pointer) << s.top << "/" << s.voltage;
        EXPECT_EQ(form->iAnalogDisplay4->text(), QString::number(s.voltage / 10.0, 'f', 1));
    }
}

// Only bit 0 of register 3 counts: set means running, so the switch offers "STOP" in
// lime; clear means stopped, "RUN" in red.
TEST_F(OperatorViewTest, RunStopSwitchCaptionAndColourForBothStates) {
    const struct {
        std::uint16_t reg3;
        QString caption;
        QColor colour;
    } cases[] = {
        {1, "STOP", kLime}, {0, "RUN", kRed},        {3, "STOP", kLime},
        {2, "RUN", kRed},   {0xFFFF, "STOP", kLime}, {0xFFFE, "RUN", kRed},
    };
    for (const auto& c : cases) {
        Refresh({{3, c.reg3}});
        EXPECT_EQ(form->iSwitchLed1->caption(), c.caption) << c.reg3;
        EXPECT_EQ(form->iSwitchLed1->activeColor(), c.colour) << c.reg3;
    }
}
