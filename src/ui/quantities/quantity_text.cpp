/*
 * Turns register words into text for people from the register map: a quantity's translated short
 * name, its scaled value with its unit or the alarm bits set in it, and whole block answers and
 * writes. Name and Value are the base pieces, Named adds its own run/stop and alarm wording, and
 * Answer and Write are built on Named.
 */
#include "quantity_text.h"

#include <QStringList>
#include <algorithm>

namespace {

// Short names for running text, by quantity.
struct Naming {
    QuantityId id;
    const char* name;
};
// Marked with QT_TRANSLATE_NOOP under the context "QuantityText", the same context tr() uses in
// QuantityText, so Name can translate the stored text when it looks it up.
constexpr std::array<Naming, 11> kNames{{
    {QuantityId::Setpoint, QT_TRANSLATE_NOOP("QuantityText", "setpoint")},
    {QuantityId::RunState, QT_TRANSLATE_NOOP("QuantityText", "run/stop")},
    {QuantityId::Input, QT_TRANSLATE_NOOP("QuantityText", "input")},
    {QuantityId::Output, QT_TRANSLATE_NOOP("QuantityText", "output")},
    {QuantityId::Temperature, QT_TRANSLATE_NOOP("QuantityText", "temperature")},
    {QuantityId::Alarms, QT_TRANSLATE_NOOP("QuantityText", "alarms")},
    {QuantityId::VoltageTop, QT_TRANSLATE_NOOP("QuantityText", "gauge top")},
    {QuantityId::CurrentR, QT_TRANSLATE_NOOP("QuantityText", "current R")},
    {QuantityId::CurrentS, QT_TRANSLATE_NOOP("QuantityText", "current S")},
    {QuantityId::CurrentT, QT_TRANSLATE_NOOP("QuantityText", "current T")},
    {QuantityId::Voltage, QT_TRANSLATE_NOOP("QuantityText", "voltage")},
}};

// A string_view need not end in a null, so its length is passed explicitly.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The names of the set bits, in kAlarmBits order and separated by spaces; empty when no bit is
// set.
QString AlarmNames(std::uint16_t raw) {
    QStringList set;
    for (const NamedBit& alarm : regmap::kAlarmBits) {
        if (BitSet(raw, alarm.bit)) {
            set << FromView(alarm.name);
        }
    }
    return set.join(QLatin1Char(' '));
}

bool Running(std::uint16_t raw) {
    return BitSet(raw, regmap::kRunning.bit);
}

} // namespace

// Searches kNames linearly for the quantity's id and translates the name kept there.
QString QuantityText::Name(const Quantity& quantity) {
    const auto found = std::find_if(kNames.begin(), kNames.end(),
                                    [&quantity](const Naming& n) { return n.id == quantity.id; });
    return tr(found->name);
}

QString QuantityText::Value(const Quantity& quantity, std::uint16_t raw) {
    // The run/stop check comes before the bit check, so that quantity reads as running or stopped,
    // never as a list of bits.
    if (quantity.id == QuantityId::RunState) {
        return Running(raw) ? tr("running") : tr("stopped");
    }
    if (quantity.bits) {
        return AlarmNames(raw);
    }
    return QStringLiteral("%1 %2").arg(
        QString::number(quantity.Scaled(raw), 'f', quantity.decimals), FromView(quantity.unit));
}

QString QuantityText::Named(const Quantity& quantity, std::uint16_t raw) {
    if (quantity.id == QuantityId::RunState) {
        return Value(quantity, raw);
    }
    if (quantity.bits) {
        // Unlike Value, which gives an empty string when no bit is set, this reads "no alarms".
        const QString names = AlarmNames(raw);
        return names.isEmpty() ? tr("no alarms") : tr("alarms %1").arg(names);
    }
    return QStringLiteral("%1 %2").arg(Name(quantity), Value(quantity, raw));
}

QString QuantityText::Answer(std::uint8_t block,
                             const std::array<std::uint16_t, kBlockRegisterCount>& registers) {
    QStringList parts;
    for (const Quantity& quantity : BlockQuantities(block)) {
        // The array holds the block's registers from its first one, so a quantity's index is its
        // register minus that first register; at() throws if the result falls outside the array.
        parts << Named(quantity, registers.at(quantity.reg - FirstRegisterOf(block)));
    }
    return parts.join(QStringLiteral(", "));
}

QString QuantityText::Write(std::uint16_t reg, std::uint16_t value) {
    const QString raw = tr("register %1 = %2").arg(reg).arg(value);
    // The first quantity found on the register decides the text; a register that no quantity uses
    // reads only as "register N = V".
    for (const Quantity& quantity : regmap::kQuantities) {
        if (quantity.reg != reg) {
            continue;
        }
        if (quantity.id == QuantityId::RunState) {
            // Only the stop and run values get words; any other value shows as its number.
            const QString what = value == regmap::kStopValue  ? tr("stop")
                                 : value == regmap::kRunValue ? tr("run")
                                                              : QString::number(value);
            return QStringLiteral("%1: %2 (%3)").arg(Name(quantity), what, raw);
        }
        return QStringLiteral("%1 (%2)").arg(Named(quantity, value), raw);
    }
    return raw;
}
