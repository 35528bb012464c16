#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "panel_clock.h"
#include "trend_samples.h"

// The samples from fromMs to toMs (wall time) as comma-separated text, UTF-8: a row per answer in
// time order, its local time in ISO 8601 with milliseconds and offset, then a column
// per line; the cells of the blocks that did not answer at that time are empty.
QByteArray TrendCsv(const TrendSamples& samples, const PanelClock& clock, qint64 fromMs,
                    qint64 toMs);
