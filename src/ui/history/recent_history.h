#pragma once

// What the store kept of the last hours, for the trend window's memory after a restart:
// the answers and line changes of the line that answered last, read on a worker thread
// and then handed to the trend samples on the GUI thread as the panel would have handed
// them while it ran.

#include <cstdint>
#include <string>
#include <vector>

#include "history_rows.h"
#include "panel_clock.h"
#include "panel_events.h"

struct RecentHistory {
    std::vector<HistoryAnswer> answers;
    std::vector<HistoryEvent> events;
};

// From fromMs up to toMs (wall time). Throws a HistoryError or a SqliteError; an empty
// store gives nothing.
RecentHistory ReadRecentHistory(const std::string& path, std::int64_t fromMs, std::int64_t toMs);

// Answers and line changes in time order, turned into the panel's steady time by its
// clock; a change at the time of an answer comes before it.
void ReplayRecentHistory(const RecentHistory& recent, const PanelClock& clock,
                         PanelListener& listener);
