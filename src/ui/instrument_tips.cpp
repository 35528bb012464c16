/*
 * Gives each instrument a tooltip that is built on demand from the register image and block
 * quality. The constructor installs this object as event filter on every instrument widget. A
 * ToolTip event is matched back to its Instrument by widget pointer, and Text joins one paragraph
 * per source, each made of value, register location and last-answer lines.
 */
#include "instrument_tips.h"

#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "quality_text.h"
#include "quantity_text.h"

namespace {

// Builds the QString from the view's own length, so the text need not be null-terminated.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only the first character is upper-cased, so "temperature" becomes "Temperature"; empty text is
// returned unchanged.
QString Capitalised(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

} // namespace

InstrumentTips::InstrumentTips(std::vector<Instrument> instruments, const BlockQuality& quality,
                               const RegisterImage& image, PanelClock& clock, QObject* parent)
    : QObject(parent), instruments_(std::move(instruments)), quality_(quality), image_(image),
      clock_(clock) {
    for (const Instrument& instrument : instruments_) {
        instrument.widget->installEventFilter(this);
    }
}

// One paragraph a register, in the order the instrument lists them.
QString InstrumentTips::Text(const Instrument& instrument, PanelTime now) const {
    QStringList paragraphs;
    for (const InstrumentSource& source : instrument.sources) {
        paragraphs << SourceText(source, now);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

// "Temperature: 55 °C", "Register 12 (block 1)", then when the block last answered. Before
// the first answer the instrument shows the design's zero, which is no value: the name
// stands alone.
QString InstrumentTips::SourceText(const InstrumentSource& source, PanelTime now) const {
    const Quantity& quantity = *source.quantity;
    const std::uint8_t block = quantity.block();
    const QString where =
        source.bit != nullptr
            ? tr("Register %1, bit %2 (block %3)").arg(quantity.reg).arg(source.bit->bit).arg(block)
            : tr("Register %1 (block %2)").arg(quantity.reg).arg(block);
    return QStringList{ValueText(source), where,
                       QualityText::LastAnswer(quality_, block, now, clock_)}
        .join(QLatin1Char('\n'));
}

QString InstrumentTips::ValueText(const InstrumentSource& source) const {
    const Quantity& quantity = *source.quantity;
    // An alarm source is the Alarms register with a bit; it is named after that bit, not after the
    // register.
    const bool alarm = quantity.id == QuantityId::Alarms && source.bit != nullptr;
    const QString name = alarm ? tr("Alarm %1").arg(FromView(source.bit->name))
                               : Capitalised(QuantityText::Name(quantity));
    if (!quality_.LastGood(quantity.block())) {
        return name;
    }
    const std::uint16_t raw = image_[quantity.reg];
    // For an alarm, only the bit at the source's position is tested, giving on or off; other
    // quantities format the whole raw word.
    const QString value = alarm ? (BitSet(raw, source.bit->bit) ? tr("on") : tr("off"))
                                : QuantityText::Value(quantity, raw);
    return tr("%1: %2").arg(name, value);
}

bool InstrumentTips::eventFilter(QObject* watched, QEvent* event) {
    // Other events go on to the base filter, so the widgets keep their normal handling.
    if (event->type() != QEvent::ToolTip) {
        return QObject::eventFilter(watched, event);
    }
    const auto found = std::find_if(instruments_.begin(), instruments_.end(),
                                    [watched](const Instrument& i) { return i.widget == watched; });
    const auto* help = static_cast<QHelpEvent*>(event);
    // The time is read once, so every paragraph's last-answer line uses the same now; returning
    // true stops the widget's own tooltip.
    QToolTip::showText(help->globalPos(), Text(*found, clock_.Now()),
                       qobject_cast<QWidget*>(watched));
    return true;
}
