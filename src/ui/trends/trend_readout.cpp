/*
 * Builds the cursor readout one block at a time. For each block, BlockText converts the wall time
 * to steady time through the clock, takes the nearest sample of that block, and prints that
 * sample's time followed by "label: value" for each listed line of the block. A block with none of
 * the listed lines yields an empty string and is left out. The remaining blocks are joined with
 * four spaces.
 */
#include "trend_readout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "trend_series.h"

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("TrendReadout", text);
}

// Any nonzero value of a bit line reads "on". Other lines print the value with the series'
// decimals, followed by the unit.
QString ValueText(const TrendLine& line, const TrendSample& sample) {
    const double value = TrendValue(line.series, sample);
    if (line.series.bit >= 0) {
        return value != 0 ? Tr("on") : Tr("off");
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
    // The time shown is the sample's own, converted back to wall time, so it can differ from the
    // cursor time. With no sample, the cursor time itself is printed.
    parts << TimeText(sample ? clock.WallMs(FromSteadyMs(sample->timeMs)) : timeMs);
    for (const TrendLine* line : lines) {
        if (line->series.block() == block) {
            parts << QStringLiteral("%1: %2").arg(line->Label(), sample ? ValueText(*line, *sample)
                                                                        : Tr("no answer"));
        }
    }
    // When no listed line belongs to this block, parts holds only the time. Returning an empty
    // string then lets TrendReadout drop the block.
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
