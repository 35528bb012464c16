/*
 * Turns block answer times into text for the operator. Age shows a duration in at most two whole
 * units. WallTime shows a clock time, adding the date only when it is not today. When joins the
 * two, and Block and LastAnswer phrase a block's quality from BlockQuality with it.
 */
#include "quality_text.h"

#include <QDateTime>
#include <algorithm>

namespace {

using std::chrono::milliseconds;

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

milliseconds Between(PanelTime from, PanelTime to) {
    return std::chrono::duration_cast<milliseconds>(to - from);
}

} // namespace

// Whole units, two at most: an age is read at a glance and changes while it is read.
QString QualityText::Age(milliseconds age) {
    // A negative age, a time after now, is shown as 0 s.
    const std::int64_t ms = std::max<std::int64_t>(0, age.count());
    if (ms < kMinute) {
        return tr("%1 s").arg(ms / kSecond);
    }
    if (ms < kHour) {
        // For example, 125000 ms is under an hour and reads 2 min 5 s.
        return tr("%1 min %2 s").arg(ms / kMinute).arg(ms % kMinute / kSecond);
    }
    if (ms < kDay) {
        // For example, 3723000 ms reads 1 h 2 min; the remaining 3 s are dropped.
        return tr("%1 h %2 min").arg(ms / kHour).arg(ms % kHour / kMinute);
    }
    // Past a day only days and hours remain: 90000000 ms reads 1 d 1 h.
    return tr("%1 d %2 h").arg(ms / kDay).arg(ms % kDay / kHour);
}

QString QualityText::WallTime(std::int64_t wallMs, std::int64_t nowMs) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(wallMs);
    // fromMSecsSinceEpoch gives local time, so today means the same local calendar day as now.
    const bool today = at.date() == QDateTime::fromMSecsSinceEpoch(nowMs).date();
    return at.toString(today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString QualityText::When(PanelTime time, PanelTime now, const PanelClock& clock) {
    // The clock converts both moments to wall time for the timestamp, while the age comes straight
    // from the two panel times.
    return tr("%1, %2 ago")
        .arg(WallTime(clock.WallMs(time), clock.WallMs(now)), Age(Between(time, now)));
}

QString QualityText::Block(const BlockQuality& quality, std::uint8_t block, PanelTime now,
                           const PanelClock& clock) {
    // last is dereferenced only in the Good and Stale cases, which relies on LastGood having a
    // value whenever Of reports either of them.
    const auto last = quality.LastGood(block);
    switch (quality.Of(block, now)) {
    case Quality::Good:
        return tr("good: %1").arg(When(*last, now, clock));
    case Quality::Stale:
        return tr("stale: %1").arg(When(*last, now, clock));
    case Quality::NoData:
        break;
    }
    return tr("no answer yet");
}

QString QualityText::LastAnswer(const BlockQuality& quality, std::uint8_t block, PanelTime now,
                                const PanelClock& clock) {
    const auto last = quality.LastGood(block);
    switch (quality.Of(block, now)) {
    case Quality::Good:
        return tr("Last good answer %1").arg(When(*last, now, clock));
    case Quality::Stale:
        return tr("Stale: last good answer %1").arg(When(*last, now, clock));
    case Quality::NoData:
        break;
    }
    return tr("No answer yet");
}
