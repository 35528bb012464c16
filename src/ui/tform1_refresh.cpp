// The twice-a-second copy of the register image onto the widgets.
#include "commands.h"
#include "register_map.h"
#include "tform1.h"

namespace {

// Lamp colours shared by the run lamp and the alarm lamps, which use them the other way round.
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

} // namespace

void TForm1::Timer2Timer() {
    // Reads the raw register a quantity lives in from image_ and converts it with that quantity's
    // own scaling, so every widget below gets a scaled value.
    const auto value = [this](const Quantity& q) { return q.Scaled(image_[q.reg]); };
    iAnalogOutput3->setValue(value(regmap::kInput));
    iLedBar1->setPosition(value(regmap::kInput));
    iAnalogOutput4->setValue(value(regmap::kOutput));
    iLedBar2->setPosition(value(regmap::kOutput));
    iAnalogOutput2->setValue(value(regmap::kSetpoint));
    iThermometer1->setPosition(value(regmap::kTemperature));
    iAnalogOutput1->setValue(value(regmap::kTemperature));
    // The write timeout kept in state_ advances once per tick; when the step reports true, the
    // line gives up its pending command.
    if (WriteTimeoutStep(state_)) {
        line_.CommandGivenUp();
    }

    // The run lamp is lime and reads STOP while the running bit is set; otherwise it is red and
    // reads RUN.
    const bool running = BitSet(image_[regmap::kRunState.reg], regmap::kRunning.bit);
    iSwitchLed1->setActiveColor(running ? kLime : kRed);
    iSwitchLed1->setCaption(running ? "STOP" : "RUN");

    // Lamp i shows kAlarmBits[i], so this array must hold at least as many lamps as there are
    // alarm bits. A set alarm is red, a clear one lime.
    TiLedRound* const alarms[] = {iLedRound1, iLedRound2, iLedRound3, iLedRound4, iLedRound5,
                                  iLedRound6, iLedRound7, iLedRound8, iLedRound9};
    for (std::size_t i = 0; i < regmap::kAlarmBits.size(); ++i) {
        const bool set = BitSet(image_[regmap::kAlarms.reg], regmap::kAlarmBits[i].bit);
        alarms[i]->setActiveColor(set ? kRed : kLime);
    }

    iAnalogDisplay1->setValue(value(regmap::kCurrentR));
    iAnalogDisplay2->setValue(value(regmap::kCurrentS));
    iAnalogDisplay3->setValue(value(regmap::kCurrentT));
    iAnalogDisplay4->setValue(value(regmap::kVoltage));
    // The top is set before the position, so this tick's voltage is placed against this tick's
    // top.
    iLinearGauge1->setPositionMax(value(regmap::kVoltageTop));
    iLinearGauge1->setPosition(value(regmap::kVoltage));
}
