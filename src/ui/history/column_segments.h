#pragma once

// A line of the trend window drawn from the store's columns: in each column that holds
// answers, a stroke from its lowest to its highest value (for a bit, from whether it was
// ever clear to whether it was ever set), at the column's middle, joined to the next
// column's; a stretch without answers longer than the trend window's gap breaks the line.

#include <vector>

#include "history_reader.h"
#include "trend_series.h"

// Points in wall time.
std::vector<TrendSegment> ColumnSegments(const HistoryColumns& columns, const TrendSeries& series);
