/*
 * Builds the list of designed-window instruments that show registers, each with its register
 * sources and a callback that sets its stale look. ShowStale then checks every source of each
 * instrument against BlockQuality at the given time and passes the result to that callback.
 */
#include "instrument_quality.h"

#include <algorithm>
#include <utility>

#include "ui_form1.h"

namespace {

// The lambda keeps the widget pointer, so the form's widgets must outlive the returned Instrument;
// W needs only a setStale(bool).
template <class W> Instrument Make(W* widget, std::vector<InstrumentSource> sources) {
    return {widget, std::move(sources), [widget](bool stale) { widget->setStale(stale); }};
}

} // namespace

std::vector<Instrument> DesignedInstruments(const Ui::Form1& form) {
    using namespace regmap;
    std::vector<Instrument> instruments{
        Make(form.iAnalogOutput2, {{&kSetpoint}}),
        Make(form.iSwitchLed1, {{&kRunState, &kRunning}}),
        Make(form.iAnalogOutput3, {{&kInput}}),
        Make(form.iLedBar1, {{&kInput}}),
        Make(form.iAnalogOutput4, {{&kOutput}}),
        Make(form.iLedBar2, {{&kOutput}}),
        Make(form.iThermometer1, {{&kTemperature}}),
        Make(form.iAnalogOutput1, {{&kTemperature}}),
        Make(form.iAnalogDisplay1, {{&kCurrentR}}),
        Make(form.iAnalogDisplay2, {{&kCurrentS}}),
        Make(form.iAnalogDisplay3, {{&kCurrentT}}),
        Make(form.iAnalogDisplay4, {{&kVoltage}}),
        Make(form.iLinearGauge1, {{&kVoltage}, {&kVoltageTop}}),
    };
    // Lamps are paired with alarm bits by index, so lamp i shows entry i of kAlarmBits, and
    // kAlarmBits may hold at most nine entries.
    TiLedRound* const lamps[] = {form.iLedRound1, form.iLedRound2, form.iLedRound3,
                                 form.iLedRound4, form.iLedRound5, form.iLedRound6,
                                 form.iLedRound7, form.iLedRound8, form.iLedRound9};
    for (std::size_t i = 0; i < kAlarmBits.size(); ++i) {
        instruments.push_back(Make(lamps[i], {{&kAlarms, &kAlarmBits[i]}}));
    }
    return instruments;
}

void ShowStale(const std::vector<Instrument>& instruments, const BlockQuality& quality,
               PanelTime now) {
    for (const Instrument& instrument : instruments) {
        // One stale source is enough: the linear gauge, reading kVoltage and kVoltageTop, turns
        // stale if either block is stale.
        const bool stale = std::any_of(instrument.sources.begin(), instrument.sources.end(),
                                       [&](const InstrumentSource& s) {
                                           return quality.Of(*s.quantity, now) == Quality::Stale;
                                       });
        instrument.setStale(stale);
    }
}
