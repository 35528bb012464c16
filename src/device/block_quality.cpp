#include "block_quality.h"

void BlockQuality::Answer(const BlockAnswer& answer) {
    lastGood_.at(answer.block) = answer.time;
    interrupted_.at(answer.block) = false;
}

void BlockQuality::LineChanged(LineChange change, PanelTime, std::string_view) {
    switch (change) {
    case LineChange::PortClosed:
    case LineChange::DeviceLost:
    case LineChange::PollingOff:
        interrupted_.fill(true);
        break;
    default:
        break;
    }
}

Quality BlockQuality::Of(std::uint8_t block, PanelTime now) const {
    const std::optional<PanelTime>& last = lastGood_.at(block);
    if (!last) {
        return Quality::NoData;
    }
    const bool fresh = now - *last <= kFreshFor;
    return fresh && !interrupted_.at(block) ? Quality::Good : Quality::Stale;
}
