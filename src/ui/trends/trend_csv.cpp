#include "trend_csv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <array>
#include <cstdlib>

#include "trend_lines.h"

namespace {

// The offset is formatted by hand: 5400 s gives 90 minutes, which is "+01:30", and -3600 s gives
// "-01:00".
QString LocalTime(qint64 timeMs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(timeMs);
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? '-' : '+')
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString Row(std::uint8_t block, const TrendSample& sample, const PanelClock& clock) {
    QStringList cells{LocalTime(clock.WallMs(FromSteadyMs(sample.timeMs)))};
    for (const TrendLine& line : TrendLines()) {
        // Cells of lines from other blocks stay empty, so every row has the same number of columns
        // as the heading.
        cells << (line.series.block() == block ? QString::number(TrendValue(line.series, sample),
                                                                 'f', line.series.decimals())
                                               : QString());
    }
    return cells.join(',');
}

QString Heading() {
    QStringList cells{QCoreApplication::translate("TrendLines", "Time")};
    for (const TrendLine& line : TrendLines()) {
        cells << line.Heading();
    }
    return cells.join(',');
}

using Cursors = std::array<std::size_t, kBlockCount>;

// The block whose next sample comes first, up to toMs; a tie goes to the lower block.
// -1 when every block is done.
int Earliest(const TrendSamples& samples, const Cursors& next, qint64 toMs) {
    int earliest = -1;
    qint64 earliestMs = toMs;
    for (std::uint8_t b = 0; b < kBlockCount; ++b) {
        const TrendBlockRing& ring = samples.Block(b);
        // The first candidate only has to be no later than toMs; later ones must be strictly
        // earlier. So if blocks 0 and 1 both have a sample at 1000, block 0 is written first and
        // block 1 on the next pass.
        if (next[b] < ring.size() && ring[next[b]].timeMs <= earliestMs &&
            (earliest < 0 || ring[next[b]].timeMs < earliestMs)) {
            earliest = b;
            earliestMs = ring[next[b]].timeMs;
        }
    }
    return earliest;
}

} // namespace

QByteArray TrendCsv(const TrendSamples& samples, const PanelClock& clock, qint64 fromMs,
                    qint64 toMs) {
    // The rings are searched in steady time, so the wall bounds are converted here; Row converts
    // each sample back to wall time.
    fromMs = SteadyMs(clock.FromWallMs(fromMs));
    toMs = SteadyMs(clock.FromWallMs(toMs));
    Cursors next{};
    for (std::uint8_t b = 0; b < kBlockCount; ++b) {
        next[b] = samples.Block(b).FirstAtOrAfter(fromMs);
    }
    QString text = Heading() + '\n';
    for (int block = Earliest(samples, next, toMs); block >= 0;
         block = Earliest(samples, next, toMs)) {
        const auto b = static_cast<std::uint8_t>(block);
        // The post-increment moves only the chosen block's cursor, so each sample is written once.
        // The loop ends when every cursor is past toMs or the end of its ring.
        text += Row(b, samples.Block(b)[next[b]++], clock) + '\n';
    }
    return text.toUtf8();
}
