#include "trend_lines.h"

#include <QCoreApplication>
#include <array>

namespace {

using Kind = TrendChartKind;

constexpr const char* kBit = "0/1";

// Alarms are named after the panel's lamp captions and group headings; their legend
// labels are the captions as the panel shows them, untranslated.
const std::array<TrendLine, 18> kLines{{
    {trend::kTemperature, QT_TRANSLATE_NOOP("TrendLines", "Temperature"), nullptr, "°C",
     Kind::Temperature, QColor(200, 40, 40)},
    {trend::kInputQuantity, QT_TRANSLATE_NOOP("TrendLines", "Input quantity"), nullptr, "%",
     Kind::Quantities, QColor(30, 110, 200)},
    {trend::kOutputQuantity, QT_TRANSLATE_NOOP("TrendLines", "Output quantity"), nullptr, "%",
     Kind::Quantities, QColor(230, 130, 0)},
    {trend::kSetpoint, QT_TRANSLATE_NOOP("TrendLines", "Setpoint"), nullptr, "%", Kind::Quantities,
     QColor(40, 150, 60)},
    {trend::kCurrentR, QT_TRANSLATE_NOOP("TrendLines", "Current R"), nullptr, "A", Kind::Currents,
     QColor(200, 40, 40)},
    {trend::kCurrentS, QT_TRANSLATE_NOOP("TrendLines", "Current S"), nullptr, "A", Kind::Currents,
     QColor(40, 150, 60)},
    {trend::kCurrentT, QT_TRANSLATE_NOOP("TrendLines", "Current T"), nullptr, "A", Kind::Currents,
     QColor(30, 110, 200)},
    {trend::kVoltage, QT_TRANSLATE_NOOP("TrendLines", "Voltage"), nullptr, "V", Kind::Voltage,
     QColor(130, 60, 170)},
    {trend::kRunning, QT_TRANSLATE_NOOP("TrendLines", "Running"), nullptr, kBit, Kind::States,
     QColor(0, 150, 0)},
    {trend::Alarm(0), QT_TRANSLATE_NOOP("TrendLines", "Alarm PWER"), "PWER", kBit, Kind::States,
     QColor(210, 0, 0)},
    {trend::Alarm(1), QT_TRANSLATE_NOOP("TrendLines", "Alarm R"), "R", kBit, Kind::States,
     QColor(210, 0, 0)},
    {trend::Alarm(2), QT_TRANSLATE_NOOP("TrendLines", "Alarm S"), "S", kBit, Kind::States,
     QColor(210, 0, 0)},
    {trend::Alarm(3), QT_TRANSLATE_NOOP("TrendLines", "Alarm T"), "T", kBit, Kind::States,
     QColor(210, 0, 0)},
    {trend::Alarm(4), QT_TRANSLATE_NOOP("TrendLines", "Alarm TEMP MAX"), "TEMP MAX", kBit,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(5), QT_TRANSLATE_NOOP("TrendLines", "Alarm TEMP LOA"), "TEMP LOA", kBit,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(6), QT_TRANSLATE_NOOP("TrendLines", "Alarm CUUR MAX"), "CUUR MAX", kBit,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(7), QT_TRANSLATE_NOOP("TrendLines", "Alarm CUUR PLO"), "CUUR PLO", kBit,
     Kind::States, QColor(210, 0, 0)},
    {trend::Alarm(8), QT_TRANSLATE_NOOP("TrendLines", "Alarm CUUR SHO"), "CUUR SHO", kBit,
     Kind::States, QColor(210, 0, 0)},
}};

} // namespace

QString TrendLine::Name() const {
    return QCoreApplication::translate("TrendLines", name);
}

QString TrendLine::Label() const {
    return label == nullptr ? Name() : QString::fromUtf8(label);
}

QString TrendLine::Heading() const {
    return QStringLiteral("%1 (%2)").arg(Name(), QString::fromUtf8(unit));
}

std::span<const TrendLine> TrendLines() {
    return kLines;
}
