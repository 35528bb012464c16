/*
 * Reads a time range of the latest line's answers and events from the store and replays them into
 * a listener in time order.
 */
#include "recent_history.h"

#include "history_reader.h"

RecentHistory ReadRecentHistory(const std::string& path, std::int64_t fromMs, std::int64_t toMs) {
    HistoryReader reader(path);
    RecentHistory recent;
    const std::optional<std::int64_t> line = reader.LatestLine();
    if (!line) {
        return recent;
    }
    // Both callbacks return true to take every row in the range.
    reader.ForEachAnswer(*line, fromMs, toMs, [&recent](const HistoryAnswer& answer) {
        recent.answers.push_back(answer);
        return true;
    });
    reader.ForEachEvent(*line, fromMs, toMs, [&recent](const HistoryEvent& event) {
        recent.events.push_back(event);
        return true;
    });
    return recent;
}

void ReplayRecentHistory(const RecentHistory& recent, const PanelClock& clock,
                         PanelListener& listener) {
    // Merges the two lists by time, each taken as sorted. Events at or before an answer's time go
    // first, so a change and an answer both at 5000 ms come as the change and then the answer.
    // Events after the last answer follow at the end.
    auto event = recent.events.begin();
    for (const HistoryAnswer& answer : recent.answers) {
        for (; event != recent.events.end() && event->timeMs <= answer.timeMs; ++event) {
            listener.LineChanged(event->change, clock.FromWallMs(event->timeMs), event->detail);
        }
        listener.Answer(
            BlockAnswer{answer.block, clock.FromWallMs(answer.timeMs), answer.registers});
    }
    for (; event != recent.events.end(); ++event) {
        listener.LineChanged(event->change, clock.FromWallMs(event->timeMs), event->detail);
    }
}
