/*
 * Holds the fixed table of every trend line, with its series, name, legend label, chart and
 * colour, and the texts each line shows. The table's order is the export's column order and the
 * order of the lines within each chart. Names are only marked with QT_TRANSLATE_NOOP so the table
 * can stay constant; they are translated when Name is called, with the translator installed at
 * that moment.
 */
#include "trend_lines.h"

#include <QCoreApplication>
#include <array>

namespace {

using Kind = TrendChartKind;
using regmap::kAlarmBits;

// The unit shown for every bit line.
constexpr const char* kBit = "0/1";

// Alarms are named after the panel's lamp captions and group headings; their legend
// labels are the captions as the panel shows them, untranslated.
const std::array<TrendLine, 18> kLines{{
    {trend::kTemperature,
     QT_TRANSLATE_NOOP("TrendLines", "Temperature"),
     {},
     Kind::Temperature,
     QColor(200, 40, 40)},
    {trend::kInputQuantity,
     QT_TRANSLATE_NOOP("TrendLines", "Input quantity"),
     {},
     Kind::Quantities,
     QColor(30, 110, 200)},
    {trend::kOutputQuantity,
     QT_TRANSLATE_NOOP("TrendLines", "Output quantity"),
     {},
     Kind::Quantities,
     QColor(230, 130, 0)},
    {trend::kSetpoint,
     QT_TRANSLATE_NOOP("TrendLines", "Setpoint"),
     {},
     Kind::Quantities,
     QColor(40, 150, 60)},
    {trend::kCurrentR,
     QT_TRANSLATE_NOOP("TrendLines", "Current R"),
     {},
     Kind::Currents,
     QColor(200, 40, 40)},
    {trend::kCurrentS,
     QT_TRANSLATE_NOOP("TrendLines", "Current S"),
     {},
     Kind::Currents,
     QColor(40, 150, 60)},
    {trend::kCurrentT,
     QT_TRANSLATE_NOOP("TrendLines", "Current T"),
     {},
     Kind::Currents,
     QColor(30, 110, 200)},
    {trend::kVoltage,
     QT_TRANSLATE_NOOP("TrendLines", "Voltage"),
     {},
     Kind::Voltage,
     QColor(130, 60, 170)},
    {trend::kRunning,
     QT_TRANSLATE_NOOP("TrendLines", "Running"),
     {},
     Kind::States,
     QColor(0, 150, 0)},
    {trend::Alarm(kAlarmBits[0]), QT_TRANSLATE_NOOP("TrendLines", "Alarm PWER"), kAlarmBits[0].name,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[1]), QT_TRANSLATE_NOOP("TrendLines", "Alarm R"), kAlarmBits[1].name,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[2]), QT_TRANSLATE_NOOP("TrendLines", "Alarm S"), kAlarmBits[2].name,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[3]), QT_TRANSLATE_NOOP("TrendLines", "Alarm T"), kAlarmBits[3].name,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[4]), QT_TRANSLATE_NOOP("TrendLines", "Alarm TEMP MAX"),
     kAlarmBits[4].name, Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[5]), QT_TRANSLATE_NOOP("TrendLines", "Alarm TEMP LOA"),
     kAlarmBits[5].name, Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[6]), QT_TRANSLATE_NOOP("TrendLines", "Alarm CUUR MAX"),
     kAlarmBits[6].name, Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[7]), QT_TRANSLATE_NOOP("TrendLines", "Alarm CUUR PLO"),
     kAlarmBits[7].name, Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(kAlarmBits[8]), QT_TRANSLATE_NOOP("TrendLines", "Alarm CUUR SHO"),
     kAlarmBits[8].name, Kind::States, QColor(210, 0, 0)},
}};

QString FromView(std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString TrendLine::Name() const {
    // Translated on every call, not once, so the result follows whichever translator is installed
    // at that time.
    return QCoreApplication::translate("TrendLines", name);
}

QString TrendLine::Label() const {
    // An empty label falls back to the translated name; a non-empty one is used as written,
    // untranslated.
    return label.empty() ? Name() : FromView(label);
}

QString TrendLine::Unit() const {
    // A bit index of 0 or more marks a bit series; any other series must carry a quantity, whose
    // unit is used.
    return series.bit >= 0 ? QString::fromLatin1(kBit) : FromView(series.quantity->unit);
}

QString TrendLine::Heading() const {
    // For example "Running (0/1)".
    return QStringLiteral("%1 (%2)").arg(Name(), Unit());
}

std::span<const TrendLine> TrendLines() {
    return kLines;
}
