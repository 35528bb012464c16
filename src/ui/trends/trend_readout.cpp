#include "trend_readout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "trend_series.h"

namespace {

// Each text written out in the call, where the translation scan finds it.
QString On() {
    return QCoreApplication::translate("TrendReadout", "on");
}
QString Off() {
    return QCoreApplication::translate("TrendReadout", "off");
}
QString NoAnswer() {
    return QCoreApplication::translate("TrendReadout", "no answer");
}

QString ValueText(const TrendLine& line, const TrendSample& sample) {
    const double value = TrendValue(line.series, sample);
    if (line.series.bit >= 0) {
        return value != 0 ? On() : Off();
    }
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', line.series.decimals()),
                                       line.Unit());
}

QString TimeText(qint64 timeMs) {
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString BlockText(const TrendSamples& samples, const PanelClock& clock, std::uint8_t block,
                  std::span<const TrendLine* const> lines, qint64 timeMs) {
    QStringList parts;
    const std::optional<TrendSample> sample =
        TrendNearest(samples, block, SteadyMs(clock.FromWallMs(timeMs)));
    parts << TimeText(sample ? clock.WallMs(FromSteadyMs(sample->timeMs)) : timeMs);
    for (const TrendLine* line : lines) {
        if (line->series.block() == block) {
            parts << QStringLiteral("%1: %2").arg(line->Label(),
                                                  sample ? ValueText(*line, *sample) : NoAnswer());
        }
    }
    return parts.size() > 1 ? parts.join(QStringLiteral("  ")) : QString();
}

} // namespace

QString TrendReadout(const TrendSamples& samples, const PanelClock& clock,
                     std::span<const TrendLine* const> lines, qint64 timeMs) {
    QStringList blocks;
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        const QString text = BlockText(samples, clock, block, lines, timeMs);
        if (!text.isEmpty()) {
            blocks << text;
        }
    }
    return blocks.join(QStringLiteral("    "));
}

namespace {

QString SpanText(const TrendLine& line, const BlockSummary& column) {
    const RegisterSummary& r = column.Of(*line.series.quantity);
    if (line.series.bit >= 0) {
        const auto bit = static_cast<std::uint8_t>(line.series.bit);
        const QString low = BitSet(r.lo, bit) ? On() : Off();
        const QString high = BitSet(r.hi, bit) ? On() : Off();
        return low == high ? low : QStringLiteral("%1 - %2").arg(low, high);
    }
    const int decimals = line.series.decimals();
    const QString low = QString::number(line.series.quantity->Scaled(r.lo), 'f', decimals);
    const QString high = QString::number(line.series.quantity->Scaled(r.hi), 'f', decimals);
    return (low == high ? low : QStringLiteral("%1 - %2").arg(low, high)) + ' ' + line.Unit();
}

} // namespace

QString TrendColumnReadout(const HistoryColumns& columns, std::span<const TrendLine* const> lines,
                           qint64 timeMs) {
    if (columns.columns() == 0 || timeMs < columns.fromMs || timeMs >= columns.toMs) {
        return {};
    }
    const auto column = static_cast<std::size_t>((timeMs - columns.fromMs) *
                                                 static_cast<qint64>(columns.columns()) /
                                                 (columns.toMs - columns.fromMs));
    QStringList parts{QDateTime::fromMSecsSinceEpoch(columns.ColumnStart(column))
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
    for (const TrendLine* line : lines) {
        const BlockSummary& summary = columns.blocks.at(line->series.block()).at(column);
        parts << QStringLiteral("%1: %2").arg(
            line->Label(), summary.count > 0 ? SpanText(*line, summary) : NoAnswer());
    }
    return parts.join(QStringLiteral("  "));
}
