/*
 * Records each block's last good answer and whether the line stopped since, and derives a block's
 * quality from both at the time asked.
 */
#include "block_quality.h"

void BlockQuality::Answer(const BlockAnswer& answer) {
    // at() throws std::out_of_range for a block number past kBlockCount.
    lastGood_.at(answer.block) = answer.time;
    if (!portDown_ && !pollingOff_) {
        interrupted_.at(answer.block) = false;
    }
}

void BlockQuality::LineChanged(LineChange change, PanelTime, std::string_view) {
    switch (change) {
    case LineChange::PortClosed:
    case LineChange::DeviceLost:
        portDown_ = true;
        interrupted_.fill(true);
        break;
    case LineChange::PollingOff:
        pollingOff_ = true;
        interrupted_.fill(true);
        break;
    case LineChange::PortOpened:
    case LineChange::PortReopened:
        portDown_ = false;
        break;
    case LineChange::PollingOn:
        pollingOff_ = false;
        break;
    }
}

Quality BlockQuality::Of(std::uint8_t block, PanelTime now) const {
    const std::optional<PanelTime>& last = lastGood_.at(block);
    if (!last) {
        return Quality::NoData;
    }
    // Inclusive: an answer exactly kFreshFor old still counts as Good.
    const bool fresh = now - *last <= kFreshFor;
    return fresh && !interrupted_.at(block) ? Quality::Good : Quality::Stale;
}
