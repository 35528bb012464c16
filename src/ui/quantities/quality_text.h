#pragma once

#include <QCoreApplication>
#include <QString>
#include <chrono>
#include <cstdint>

#include "block_quality.h"
#include "panel_clock.h"

// How the quality of the controller's values reads to people: the age of a block's last
// good answer and the wall time it came at, for the tooltips and the diagnostics.
class QualityText {
    Q_DECLARE_TR_FUNCTIONS(QualityText)
public:
    // "0 s", "45 s", "2 min 10 s", "3 h 5 min", "2 d 4 h".
    static QString Age(std::chrono::milliseconds age);
    // "12:03:04" in local time; with the date in front when it is not the day of nowMs.
    static QString WallTime(std::int64_t wallMs, std::int64_t nowMs);
    // "12:03:04, 2 min 10 s ago".
    static QString When(PanelTime time, PanelTime now, const PanelClock& clock);
    // A block's quality in a word and when it last answered: "good: 12:03:04, 1 s ago",
    // "stale: 12:03:04, 2 min 10 s ago", "no answer yet".
    static QString Block(const BlockQuality& quality, std::uint8_t block, PanelTime now,
                         const PanelClock& clock);
    // An instrument's line for a block: "Last good answer 12:03:04, 1 s ago",
    // "Stale: last good answer 12:03:04, 2 min 10 s ago", "No answer yet".
    static QString LastAnswer(const BlockQuality& quality, std::uint8_t block, PanelTime now,
                              const PanelClock& clock);
};
