#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarm_catalog.h"
#include "alarm_state.h"
#include "block_quality.h"
#include "journal.h"
#include "panel_clock.h"
#include "panel_events.h"

// Where an alarm stands now.
struct AlarmStatus {
    AlarmState state = AlarmState::Normal;
    PanelTime roseAt{};                 // the last rise; meaningful unless Normal
    std::optional<PanelTime> clearedAt; // set while it is cleared and unacknowledged
    bool chattering = false;
    std::optional<PanelTime> shelvedUntil; // set while shelved
    std::string shelvedBy;
    std::string shelveReason;

    bool shelved() const { return shelvedUntil.has_value(); }
    // How long it has been active, or was until it cleared.
    std::chrono::milliseconds ActiveFor(PanelTime now) const;
};

// An alarm's state as kept across a restart, in wall time (ms since 1970 UTC).
struct SavedAlarm {
    AlarmId alarm = 0;
    AlarmState state = AlarmState::Normal;
    std::int64_t roseMs = 0;
    std::optional<std::int64_t> clearedMs;
    std::optional<std::int64_t> shelvedUntilMs;
    std::string shelvedBy;
    std::string shelveReason;

    bool operator==(const SavedAlarm&) const = default;
};

// Told after anything an alarm window shows has changed, whether it was journalled or not.
class AlarmWatcher {
public:
    virtual ~AlarmWatcher() = default;
    virtual void AlarmsChanged() = 0;
};

// The ten alarms and their states. A bit alarm follows its bit in the stored answers of the
// alarm register, each change taken with the time of the answer that showed it: noise is
// never stored, so it never raises an alarm. "Communication lost" is active while polling is
// on and the port, open or lost, gave no good answer for two poll cycles, or was lost; the
// operator's closing of the port ends communication on purpose and clears it.
//
// Every transition is journalled, but those of a chattering alarm (one that rose three times
// within a minute): its rises are counted and journalled once a minute, and once more when
// it calms down, so a flapping register cannot flood the journal. Acknowledgement and
// shelving are journalled with the user's name. GUI thread only.
class AlarmBoard : public PanelListener {
public:
    static constexpr std::chrono::milliseconds kSilentFor = BlockQuality::kFreshFor;
    static constexpr std::size_t kChatterRises = 3;
    static constexpr std::chrono::seconds kChatterWindow{60};
    static constexpr std::chrono::seconds kChatterSummaryEvery{60};

    AlarmBoard(Journal& journal, PanelClock& clock);

    void Answer(const BlockAnswer& answer) override;
    void LineChanged(LineChange change, PanelTime time, std::string_view detail) override;
    void Tick(PanelTime now) override;

    // Each is journalled and true when it changed something.
    bool Acknowledge(AlarmId id, std::string_view user);
    // A reason is required; shelving a shelved alarm again sets its new end.
    bool Shelve(AlarmId id, std::chrono::milliseconds length, std::string_view reason,
                std::string_view user);
    bool Unshelve(AlarmId id, std::string_view user);

    const AlarmStatus& Status(AlarmId id) const { return slots_.at(id).status; }
    // Alarms neither normal nor shelved, the latest to rise first: what awaits the operator.
    std::vector<AlarmId> Listed() const;
    // Of those, the unacknowledged.
    std::size_t AwaitingAcknowledgement() const;
    std::vector<AlarmId> Shelved() const;

    // Every alarm's state, to be kept for the next run.
    std::vector<SavedAlarm> Snapshot() const;
    // Takes the states an earlier run left, for the alarms this run has not changed yet.
    // "Communication lost" cannot be active before anything is polled: one left active
    // comes back cleared, unacknowledged if it was. A shelving that ran out meanwhile
    // ends at the next tick.
    void Restore(const std::vector<SavedAlarm>& saved);

    void AddWatcher(AlarmWatcher& watcher);
    void RemoveWatcher(AlarmWatcher& watcher);

private:
    enum class Port { Closed, Open, Lost };

    // The rises that make an alarm chatter, and what its journal still owes.
    struct Chatter {
        std::array<PanelTime, kChatterRises> rises{}; // the latest, oldest first once full
        std::size_t riseCount = 0;
        PanelTime since{};           // chattering began
        PanelTime countedFrom{};     // the stretch the next summary covers
        std::uint32_t uncounted = 0; // rises not yet journalled
    };

    struct Slot {
        AlarmStatus status;
        Chatter chatter;
        bool changedThisRun = false;
    };

    void RestoreOne(const SavedAlarm& saved);
    void Raise(AlarmId id, PanelTime time);
    void Clear(AlarmId id, PanelTime time);
    bool NoteRise(Chatter& chatter, PanelTime time);
    void FollowBits(std::uint16_t bits, PanelTime time);
    void WatchSilence(PanelTime now);
    void EndShelving(PanelTime now);
    void SummariseChatter(PanelTime now);
    void ClearCommunicationLost(PanelTime time);
    JournalEntry AlarmEntry(AlarmId id, JournalEvent event, PanelTime time) const;
    void Journalled(JournalEntry entry);
    void TellWatchers();

    Journal& journal_;
    PanelClock& clock_;
    std::array<Slot, kAlarmCount> slots_{};
    std::uint16_t activeBits_ = 0;
    bool pollingOn_ = false;
    Port port_ = Port::Closed;
    std::optional<PanelTime> silentSince_;
    bool changed_ = false;
    std::vector<AlarmWatcher*> watchers_;
};
