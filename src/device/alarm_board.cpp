/*
 * Keeps one slot per alarm in step with the poller: answers and line changes arriving through the
 * PanelListener callbacks raise and clear alarms, and Tick drives the timed work of silence
 * detection, shelving expiry and chatter summaries. Operator calls acknowledge, shelve or unshelve
 * one alarm, stamped with the clock's current time. Every transition goes through Raise or Clear,
 * which update the state, the register mirror activeBits_ and the chatter record, then through
 * Journalled, which sets changed_. Each public call that changes something ends with TellWatchers,
 * so watchers hear once per call however many alarms moved.
 */
#include "alarm_board.h"

#include <algorithm>
#include <utility>

namespace {

// duration_cast truncates toward zero to whole milliseconds, the unit of the journal's durations.
std::int64_t Ms(PanelTime::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// Zero for any id past the bit alarms, such as kCommunicationLost, so OR-ing or masking
// activeBits_ with it leaves the mirror untouched.
std::uint16_t BitOf(AlarmId id) {
    return id < kBitAlarmCount ? static_cast<std::uint16_t>(1U << regmap::kAlarmBits[id].bit)
                               : std::uint16_t{0};
}

// Also true for an empty view, since find_first_not_of then returns npos.
bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

// Measures up to clearedAt once cleared, otherwise up to now, so an ActiveAcknowledged alarm keeps
// growing.
std::chrono::milliseconds AlarmStatus::ActiveFor(PanelTime now) const {
    if (state == AlarmState::Normal) {
        return std::chrono::milliseconds{0};
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(clearedAt.value_or(now) - roseAt);
}

AlarmBoard::AlarmBoard(Journal& journal, PanelClock& clock) : journal_(journal), clock_(clock) {}

void AlarmBoard::Answer(const BlockAnswer& answer) {
    // Any good answer, from any block, proves the line alive: it ends communication lost and
    // restarts the silence timer WatchSilence measures from.
    ClearCommunicationLost(answer.time);
    silentSince_ = answer.time;
    if (answer.block == regmap::kAlarms.block()) {
        // Only the bits in kAlarmBitMask reach FollowBits, so other bits sharing the register
        // cannot move activeBits_.
        FollowBits(answer.Register(regmap::kAlarms.reg) & kAlarmBitMask, answer.time);
    }
    TellWatchers();
}

void AlarmBoard::LineChanged(LineChange change, PanelTime time, std::string_view) {
    switch (change) {
    case LineChange::PortOpened:
    case LineChange::PortReopened:
        port_ = Port::Open;
        silentSince_ = time;
        break;
    case LineChange::PortClosed:
        port_ = Port::Closed;
        ClearCommunicationLost(time);
        break;
    case LineChange::DeviceLost:
        port_ = Port::Lost;
        break;
    case LineChange::PollingOn:
        pollingOn_ = true;
        silentSince_ = time;
        break;
    case LineChange::PollingOff:
        pollingOn_ = false;
        ClearCommunicationLost(time);
        break;
    }
    // Checked after every change, so a device lost while polling is off raises the alarm as soon
    // as polling is switched on; the IsActive guard keeps a second report from restarting roseAt.
    const bool lost = pollingOn_ && port_ == Port::Lost;
    if (lost && !IsActive(Status(kCommunicationLost).state)) {
        Raise(kCommunicationLost, time);
    }
    TellWatchers();
}

void AlarmBoard::Tick(PanelTime now) {
    // A single TellWatchers after all three steps, so a tick that ends shelvings and chattering
    // notifies once.
    WatchSilence(now);
    EndShelving(now);
    SummariseChatter(now);
    TellWatchers();
}

bool AlarmBoard::Acknowledge(AlarmId id, std::string_view user) {
    AlarmStatus& status = slots_.at(id).status;
    // Normal and ActiveAcknowledged have nothing to acknowledge, so a repeated acknowledgement
    // returns false and journals nothing.
    if (!IsUnacknowledged(status.state)) {
        return false;
    }
    slots_[id].changedThisRun = true;
    const PanelTime now = clock_.Now();
    status.state = AfterAcknowledge(status.state);
    // A ClearedUnacknowledged alarm reaches Normal here and drops clearedAt, keeping it only on
    // ClearedUnacknowledged alarms.
    if (status.state == AlarmState::Normal) {
        status.clearedAt.reset();
    }
    JournalEntry entry = AlarmEntry(id, JournalEvent::Acknowledged, now);
    // Counted from the last rise: acknowledged 90 s after rising journals 90000, cleared or not.
    entry.durationMs = Ms(now - status.roseAt);
    entry.user = user;
    Journalled(std::move(entry));
    TellWatchers();
    return true;
}

bool AlarmBoard::Shelve(AlarmId id, std::chrono::milliseconds length, std::string_view reason,
                        std::string_view user) {
    AlarmStatus& status = slots_.at(id).status;
    // The state is not checked, so a Normal alarm can be shelved; if it then rises it is
    // journalled as usual but kept off Listed.
    if (Blank(reason) || length <= std::chrono::milliseconds{0}) {
        return false;
    }
    slots_[id].changedThisRun = true;
    const PanelTime now = clock_.Now();
    // Counted from now, not from the old end: shelving again for 10 min with 5 min left leaves 10
    // min.
    status.shelvedUntil = now + length;
    status.shelvedBy = user;
    status.shelveReason = reason;
    JournalEntry entry = AlarmEntry(id, JournalEvent::Shelved, now);
    entry.durationMs = length.count();
    entry.user = user;
    entry.text = reason;
    Journalled(std::move(entry));
    TellWatchers();
    return true;
}

bool AlarmBoard::Unshelve(AlarmId id, std::string_view user) {
    AlarmStatus& status = slots_.at(id).status;
    if (!status.shelved()) {
        return false;
    }
    slots_[id].changedThisRun = true;
    status.shelvedUntil.reset();
    status.shelvedBy.clear();
    status.shelveReason.clear();
    JournalEntry entry = AlarmEntry(id, JournalEvent::Unshelved, clock_.Now());
    entry.user = user;
    Journalled(std::move(entry));
    TellWatchers();
    return true;
}

std::vector<AlarmId> AlarmBoard::Listed() const {
    std::vector<AlarmId> listed;
    for (AlarmId id = 0; id < kAlarmCount; ++id) {
        const AlarmStatus& status = Status(id);
        if (status.state != AlarmState::Normal && !status.shelved()) {
            listed.push_back(id);
        }
    }
    // Newest rise first; stable_sort keeps ties, such as alarms raised by one answer, in id order.
    std::stable_sort(listed.begin(), listed.end(),
                     [this](AlarmId a, AlarmId b) { return Status(a).roseAt > Status(b).roseAt; });
    return listed;
}

std::size_t AlarmBoard::AwaitingAcknowledgement() const {
    // Counts within Listed, so a shelved alarm still awaiting acknowledgement is left out.
    const std::vector<AlarmId> listed = Listed();
    return static_cast<std::size_t>(std::count_if(listed.begin(), listed.end(), [this](AlarmId id) {
        return IsUnacknowledged(Status(id).state);
    }));
}

std::vector<AlarmId> AlarmBoard::Shelved() const {
    std::vector<AlarmId> shelved;
    for (AlarmId id = 0; id < kAlarmCount; ++id) {
        if (Status(id).shelved()) {
            shelved.push_back(id);
        }
    }
    return shelved;
}

std::vector<SavedAlarm> AlarmBoard::Snapshot() const {
    std::vector<SavedAlarm> saved;
    // One entry per alarm, Normal ones included, so Restore can also bring an alarm back to
    // Normal.
    for (AlarmId id = 0; id < kAlarmCount; ++id) {
        const AlarmStatus& status = Status(id);
        const bool rose = status.state != AlarmState::Normal;
        SavedAlarm alarm;
        alarm.alarm = id;
        alarm.state = status.state;
        alarm.roseMs = rose ? clock_.WallMs(status.roseAt) : 0;
        if (status.clearedAt) {
            alarm.clearedMs = clock_.WallMs(*status.clearedAt);
        }
        if (status.shelvedUntil) {
            alarm.shelvedUntilMs = clock_.WallMs(*status.shelvedUntil);
        }
        alarm.shelvedBy = status.shelvedBy;
        alarm.shelveReason = status.shelveReason;
        saved.push_back(std::move(alarm));
    }
    return saved;
}

void AlarmBoard::Restore(const std::vector<SavedAlarm>& saved) {
    for (const SavedAlarm& alarm : saved) {
        // An alarm this run already touched, for example raised by an answer that came before
        // Restore, keeps its live state; saved ids past kAlarmCount are skipped.
        if (alarm.alarm < kAlarmCount && !slots_[alarm.alarm].changedThisRun) {
            RestoreOne(alarm);
        }
    }
    TellWatchers();
}

void AlarmBoard::RestoreOne(const SavedAlarm& saved) {
    AlarmStatus& status = slots_[saved.alarm].status;
    status.state = saved.state;
    status.roseAt = clock_.FromWallMs(saved.roseMs);
    status.clearedAt.reset();
    if (saved.clearedMs) {
        status.clearedAt = clock_.FromWallMs(*saved.clearedMs);
    }
    // ActiveUnacknowledged becomes ClearedUnacknowledged, cleared now; ActiveAcknowledged becomes
    // Normal and loses clearedAt in the next step.
    if (saved.alarm == kCommunicationLost && IsActive(status.state)) {
        status.state = AfterClear(status.state);
        status.clearedAt = clock_.Now();
    }
    if (status.state != AlarmState::ClearedUnacknowledged) {
        status.clearedAt.reset();
    }
    status.shelvedUntil.reset();
    if (saved.shelvedUntilMs) {
        status.shelvedUntil = clock_.FromWallMs(*saved.shelvedUntilMs);
    }
    status.shelvedBy = saved.shelvedBy;
    status.shelveReason = saved.shelveReason;
    const std::uint16_t bit = BitOf(saved.alarm);
    // Aligns the mirror with the restored state, so a following answer that still shows a restored
    // active bit changes nothing, and one showing it off clears it.
    activeBits_ =
        static_cast<std::uint16_t>(IsActive(status.state) ? activeBits_ | bit : activeBits_ & ~bit);
    changed_ = true;
}

void AlarmBoard::AddWatcher(AlarmWatcher& watcher) {
    if (std::find(watchers_.begin(), watchers_.end(), &watcher) == watchers_.end()) {
        // Only the address is kept, so a watcher must be removed before it is destroyed.
        watchers_.push_back(&watcher);
    }
}

void AlarmBoard::RemoveWatcher(AlarmWatcher& watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &watcher), watchers_.end());
}

void AlarmBoard::Raise(AlarmId id, PanelTime time) {
    Slot& slot = slots_.at(id);
    AlarmStatus& status = slot.status;
    slot.changedThisRun = true;
    // An already active alarm would also restart as ActiveUnacknowledged with a new roseAt;
    // callers reach here only on a 0-to-1 bit change or when communication lost is not active.
    status.state = AfterRise(status.state);
    status.roseAt = time;
    status.clearedAt.reset();
    activeBits_ = static_cast<std::uint16_t>(activeBits_ | BitOf(id));
    changed_ = true;
    // Every rise is noted, chattering or not, so the ring of rise times stays current and
    // SummariseChatter can see when it calms.
    const bool beganToChatter = NoteRise(slot.chatter, time);
    // While chattering, a rise still changes state and bits but is only counted for the next
    // summary.
    if (status.chattering) {
        ++slot.chatter.uncounted;
        return;
    }
    // The rise that starts chattering is journalled as usual, then ChatteringBegan; the uncounted
    // tally starts after it.
    Journalled(AlarmEntry(id, JournalEvent::Raised, time));
    if (beganToChatter) {
        status.chattering = true;
        slot.chatter.since = time;
        slot.chatter.countedFrom = time;
        slot.chatter.uncounted = 0;
        Journalled(AlarmEntry(id, JournalEvent::ChatteringBegan, time));
    }
}

void AlarmBoard::Clear(AlarmId id, PanelTime time) {
    Slot& slot = slots_.at(id);
    AlarmStatus& status = slot.status;
    slot.changedThisRun = true;
    // Taken before the state changes: cleared 45 s after rising journals 45000.
    const std::int64_t activeMs = Ms(time - status.roseAt);
    status.state = AfterClear(status.state);
    if (status.state == AlarmState::ClearedUnacknowledged) {
        status.clearedAt = time;
    }
    activeBits_ = static_cast<std::uint16_t>(activeBits_ & ~BitOf(id));
    changed_ = true;
    // Clears of a chattering alarm are never journalled; only its rises are summarised.
    if (status.chattering) {
        return;
    }
    JournalEntry entry = AlarmEntry(id, JournalEvent::Cleared, time);
    entry.durationMs = activeMs;
    Journalled(std::move(entry));
}

// True when this rise is the one that makes the alarm chatter.
bool AlarmBoard::NoteRise(Chatter& chatter, PanelTime time) {
    // Fills three slots, then drops the oldest: rises at 0, 20 and 50 s give 50 - 0 <= 60 s, so
    // the third returns true; a fourth at 100 s leaves 20, 50, 100 and 100 - 20 > 60, so false.
    if (chatter.riseCount < kChatterRises) {
        chatter.rises[chatter.riseCount++] = time;
    } else {
        std::rotate(chatter.rises.begin(), chatter.rises.begin() + 1, chatter.rises.end());
        chatter.rises.back() = time;
    }
    return chatter.riseCount == kChatterRises && time - chatter.rises.front() <= kChatterWindow;
}

void AlarmBoard::FollowBits(std::uint16_t bits, PanelTime time) {
    // XOR with the mirror picks out the bits that moved; an answer repeating the last one returns
    // here.
    const auto changed = static_cast<std::uint16_t>(bits ^ activeBits_);
    if (changed == 0) {
        return;
    }
    // Walks ids in order, so several changes in one answer are journalled in bit-alarm order, all
    // with the answer's time.
    for (AlarmId id = 0; id < kBitAlarmCount; ++id) {
        if ((changed & BitOf(id)) == 0) {
            continue;
        }
        if ((bits & BitOf(id)) != 0) {
            Raise(id, time);
        } else {
            Clear(id, time);
        }
    }
}

void AlarmBoard::WatchSilence(PanelTime now) {
    // A lost port is handled by LineChanged; here only an open port silent for longer than
    // kSilentFor counts, and silentSince_ stays empty until the port opens or polling starts.
    const bool silent =
        pollingOn_ && port_ == Port::Open && silentSince_ && now - *silentSince_ > kSilentFor;
    if (silent && !IsActive(Status(kCommunicationLost).state)) {
        Raise(kCommunicationLost, now);
    }
}

void AlarmBoard::EndShelving(PanelTime now) {
    for (AlarmId id = 0; id < kAlarmCount; ++id) {
        AlarmStatus& status = slots_[id].status;
        if (!status.shelved() || now < *status.shelvedUntil) {
            continue;
        }
        JournalEntry entry = AlarmEntry(id, JournalEvent::ShelvingEnded, now);
        // AlarmEntry still saw the shelving, so the flag is set false by hand, and the user is
        // moved out before the fields are cleared.
        entry.shelved = false;
        entry.user = std::move(status.shelvedBy);
        status.shelvedUntil.reset();
        status.shelvedBy.clear();
        status.shelveReason.clear();
        changed_ = true;
        Journalled(std::move(entry));
    }
}

// A chattering alarm calms down once fewer than three of its rises lie within the last
// minute; until then its rises are journalled as one count a minute.
void AlarmBoard::SummariseChatter(PanelTime now) {
    for (AlarmId id = 0; id < kAlarmCount; ++id) {
        Slot& slot = slots_[id];
        if (!slot.status.chattering) {
            continue;
        }
        Chatter& chatter = slot.chatter;
        // Calm once even the oldest of the last three rises is over a minute old; no further rise
        // is needed.
        const bool calmed = now - chatter.rises.front() > kChatterWindow;
        if (!calmed && now - chatter.countedFrom < kChatterSummaryEvery) {
            continue;
        }
        if (calmed) {
            slot.status.chattering = false;
            changed_ = true;
        }
        // A period with no rises writes no Chattering summary, but ChatteringEnded is always
        // written, possibly with count 0.
        if (calmed || chatter.uncounted > 0) {
            JournalEntry entry = AlarmEntry(
                id, calmed ? JournalEvent::ChatteringEnded : JournalEvent::Chattering, now);
            entry.count = chatter.uncounted;
            // The end covers the whole stretch from since, a summary only its own period: began at
            // 0 s, a summary at 60 s reports 60000, an end at 81 s reports 81000.
            entry.durationMs = Ms(now - (calmed ? chatter.since : chatter.countedFrom));
            Journalled(std::move(entry));
        }
        // Reset even after an empty period, so the next period is measured from now.
        chatter.uncounted = 0;
        chatter.countedFrom = now;
    }
}

void AlarmBoard::ClearCommunicationLost(PanelTime time) {
    // Only an active alarm is cleared, so repeated calls journal nothing and a
    // ClearedUnacknowledged one keeps its clearedAt.
    if (IsActive(Status(kCommunicationLost).state)) {
        Clear(kCommunicationLost, time);
    }
}

JournalEntry AlarmBoard::AlarmEntry(AlarmId id, JournalEvent event, PanelTime time) const {
    // Reads the status at the moment of the call, so callers build entries after changing state to
    // record the new one.
    const AlarmStatus& status = Status(id);
    JournalEntry entry;
    entry.timeMs = clock_.WallMs(time);
    entry.event = event;
    entry.alarm = id;
    entry.state = status.state;
    entry.chattering = status.chattering;
    entry.shelved = status.shelved();
    return entry;
}

void AlarmBoard::Journalled(JournalEntry entry) {
    changed_ = true;
    journal_.Add(std::move(entry));
}

void AlarmBoard::TellWatchers() {
    if (!changed_) {
        return;
    }
    // Cleared before calling out, so a change a watcher makes from its callback sets it again.
    changed_ = false;
    for (AlarmWatcher* watcher : watchers_) {
        watcher->AlarmsChanged();
    }
}
