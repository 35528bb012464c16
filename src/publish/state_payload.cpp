/*
 * Builds the JSON text of the retained state from a snapshot. It holds each block's register
 * range, last good time and quality, then the scaled values, the run bit and the alarm bits, each
 * with its quality taken at `now`. NextStaleTime gives the earliest moment a good block turns
 * stale, so the state can be published again then.
 */
#include "state_payload.h"

#include <algorithm>
#include <string_view>

#include "json_text.h"
#include "wall_time_text.h"

std::string_view QualityText(Quality quality) {
    switch (quality) {
    case Quality::Good:
        return "good";
    case Quality::Stale:
        return "stale";
    case Quality::NoData:
        break;
    }
    // NoData, and any value outside the enum, give "no_data".
    return "no_data";
}

namespace {

std::string Blocks(const StateSnapshot& snapshot, PanelTime now) {
    std::array<std::string, kBlockCount> blocks;
    for (std::uint8_t b = 0; b < kBlockCount; ++b) {
        const std::uint8_t first = FirstRegisterOf(b);
        JsonObject block;
        block.String("registers",
                     std::to_string(first) + '-' + std::to_string(first + kBlockRegisterCount - 1));
        if (const auto last = snapshot.quality.LastGood(b)) {
            block.String("last_good", IsoLocalTime(snapshot.WallMs(*last)));
        } else {
            block.Null("last_good");
        }
        block.String("quality", QualityText(snapshot.quality.Of(b, now)));
        blocks.at(b) = block.Text();
    }
    return JsonArray(blocks);
}

std::string Values(const StateSnapshot& snapshot, PanelTime now) {
    JsonObject values;
    for (const Quantity& quantity : regmap::kQuantities) {
        // Quantities with bits set are skipped in the values object.
        if (quantity.bits) {
            continue;
        }
        const Quality quality = snapshot.quality.Of(quantity, now);
        JsonObject value;
        value.String("name", quantity.name);
        // Only NoData writes null; a stale value is still written, and its quality says it is
        // stale.
        if (quality == Quality::NoData) {
            value.Null("value");
        } else {
            value.Number("value", quantity.Scaled(snapshot.Register(quantity.reg)),
                         quantity.decimals);
        }
        value.String("unit", quantity.unit).String("quality", QualityText(quality));
        values.Raw(quantity.key, value.Text());
    }
    return values.Text();
}

std::string Bit(const StateSnapshot& snapshot, const NamedBit& bit, PanelTime now,
                std::string_view valueKey) {
    const Quantity& source = QuantityOf(bit.source);
    const Quality quality = snapshot.quality.Of(source, now);
    JsonObject out;
    out.String("name", bit.name);
    if (quality == Quality::NoData) {
        out.Null(valueKey);
    } else {
        out.Bool(valueKey, BitSet(snapshot.Register(source.reg), bit.bit));
    }
    out.String("quality", QualityText(quality));
    return out.Text();
}

std::string Alarms(const StateSnapshot& snapshot, PanelTime now) {
    JsonObject alarms;
    for (const NamedBit& bit : regmap::kAlarmBits) {
        alarms.Raw(bit.key, Bit(snapshot, bit, now, "active"));
    }
    return alarms.Text();
}

} // namespace

std::string StatePayload(const StateSnapshot& snapshot, PanelTime now) {
    return JsonObject{}
        .String("time", IsoLocalTime(snapshot.WallMs(now)))
        .Raw("blocks", Blocks(snapshot, now))
        .Raw("values", Values(snapshot, now))
        .Raw(regmap::kRunning.key, Bit(snapshot, regmap::kRunning, now, "value"))
        .Raw("alarms", Alarms(snapshot, now))
        .Text();
}

std::optional<PanelTime> NextStaleTime(const StateSnapshot& snapshot, PanelTime now) {
    std::optional<PanelTime> next;
    for (std::uint8_t b = 0; b < kBlockCount; ++b) {
        const auto last = snapshot.quality.LastGood(b);
        // Only blocks good at `now` count: stale or never-answered blocks give no time, and with
        // none good the result is nullopt.
        if (last && snapshot.quality.Of(b, now) == Quality::Good) {
            // Example: a block last good at t, with kFreshFor of 5 s, gives t + 5001 ms.
            const PanelTime stale = *last + BlockQuality::kFreshFor + std::chrono::milliseconds(1);
            next = next ? std::min(*next, stale) : stale;
        }
    }
    return next;
}
