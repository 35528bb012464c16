#pragma once

#include <QString>
#include <span>

#include "panel_clock.h"
#include "trend_lines.h"

// The lines' values at a (wall) time, each block's with the time of the sample they come
// from: "16:10:41.002  Input quantity: 52.5 %  Output quantity: 50.0 %". A block with
// no sample within a poll cycle of the time reads "no answer".
QString TrendReadout(const TrendSamples& samples, const PanelClock& clock,
                     std::span<const TrendLine* const> lines, qint64 timeMs);
