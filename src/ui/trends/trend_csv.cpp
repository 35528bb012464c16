#include "trend_csv.h"

#include <array>

#include "trend_lines.h"

namespace {

// A register of the block as the sample keeps it: the sample holds the block's trend
// quantities in register order.
std::uint16_t RegisterOf(const TrendSample& sample, std::uint8_t block, std::uint8_t reg) {
    const std::span<const Quantity> kept = TrendQuantities(block);
    for (std::size_t slot = 0; slot < kept.size(); ++slot) {
        if (kept[slot].reg == reg) {
            return sample.registers[slot];
        }
    }
    return 0;
}

using Cursors = std::array<std::size_t, kBlockCount>;

// The block whose next sample comes first, up to toMs; a tie goes to the lower block.
// -1 when every block is done.
int Earliest(const TrendSamples& samples, const Cursors& next, qint64 toMs) {
    int earliest = -1;
    qint64 earliestMs = toMs;
    for (std::uint8_t b = 0; b < kBlockCount; ++b) {
        const TrendBlockRing& ring = samples.Block(b);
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
    fromMs = SteadyMs(clock.FromWallMs(fromMs));
    toMs = SteadyMs(clock.FromWallMs(toMs));
    Cursors next{};
    for (std::uint8_t b = 0; b < kBlockCount; ++b) {
        next[b] = samples.Block(b).FirstAtOrAfter(fromMs);
    }
    CsvRows rows(TrendCsvColumns());
    QByteArray text = rows.Heading();
    for (int block = Earliest(samples, next, toMs); block >= 0;
         block = Earliest(samples, next, toMs)) {
        const auto b = static_cast<std::uint8_t>(block);
        const TrendSample sample = samples.Block(b)[next[b]++];
        rows.Append(text, clock.WallMs(FromSteadyMs(sample.timeMs)), b,
                    [&](std::uint8_t reg) { return RegisterOf(sample, b, reg); });
    }
    return text;
}

std::vector<CsvColumn> TrendCsvColumns() {
    std::vector<CsvColumn> columns;
    for (const TrendLine& line : TrendLines()) {
        columns.push_back({line.series, line.Heading()});
    }
    return columns;
}
