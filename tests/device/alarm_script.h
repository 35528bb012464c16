#pragma once

// Drives an alarm board as the panel does (stored answers of the alarm register, a tick a
// second, the operator's acknowledgements and shelving) on a clock the test moves, and
// reads its journal back as short lines that a table of cases can spell out:
// "3000 s cleared cleared-unack 3000ms".
#include <cstdint>
#include <string>
#include <vector>

#include "alarm_board.h"
#include "event_journal.h"
#include "journal.h"
#include "manual_clock.h"

inline constexpr std::int64_t kScriptStartMs = 1'765'000'000'000;

inline const char* StateWord(AlarmState state) {
    switch (state) {
    case AlarmState::Normal:
        return "normal";
    case AlarmState::ActiveUnacknowledged:
        return "active-unack";
    case AlarmState::ActiveAcknowledged:
        return "active-ack";
    case AlarmState::ClearedUnacknowledged:
        break;
    }
    return "cleared-unack";
}

// Time from the script's start, alarm key, event key, then what the event carries.
inline std::string Describe(const JournalEntry& entry) {
    std::string line = std::to_string(entry.timeMs - kScriptStartMs) + ' ';
    if (entry.alarm != kNoAlarm) {
        line += std::string(AlarmOf(entry.alarm).key) + ' ';
    }
    line += std::string(KeyOf(entry.event));
    if (entry.kind() == JournalKind::Alarm) {
        line += std::string(" ") + StateWord(entry.state);
    }
    if (entry.chattering) {
        line += " chattering";
    }
    if (entry.shelved) {
        line += " shelved";
    }
    if (entry.durationMs) {
        line += ' ' + std::to_string(*entry.durationMs) + "ms";
    }
    if (entry.count > 0) {
        line += " x" + std::to_string(entry.count);
    }
    if (entry.kind() == JournalKind::Command) {
        line += " reg" + std::to_string(entry.reg) + '=' + std::to_string(entry.value);
    }
    if (!entry.user.empty()) {
        line += " by " + entry.user;
    }
    if (!entry.text.empty()) {
        line += " \"" + entry.text + '"';
    }
    return line;
}

class AlarmScript {
public:
    AlarmScript() { board.AddWatcher(watcher_); }

    // A stored answer of the alarm register's block, now.
    void Bits(std::uint16_t bits) {
        BlockAnswer answer{regmap::kAlarms.block(), Now(), {}};
        answer.registers[regmap::kAlarms.reg - FirstRegisterOf(answer.block)] = bits;
        board.Answer(answer);
    }
    // A stored answer of a block without alarms, now.
    void OtherBlock() { board.Answer({0, Now(), {}}); }
    void Line(LineChange change) { board.LineChanged(change, Now(), {}); }
    // Time passes, with the panel's tick every second.
    void Wait(std::int64_t ms) {
        for (std::int64_t left = ms; left > 0; left -= 1000) {
            clock.Advance(std::min<std::int64_t>(left, 1000));
            board.Tick(Now());
        }
    }
    PanelTime Now() { return clock.clock().Now(); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (std::uint64_t seq = journal.firstKeptSeq(); seq < journal.endSeq(); ++seq) {
            lines.push_back(Describe(journal.At(seq)));
        }
        return lines;
    }
    int changes() const { return watcher_.changes; }

    ManualClock clock{kScriptStartMs};
    Journal journal;
    AlarmBoard board{journal, clock.clock()};

private:
    struct Counter : AlarmWatcher {
        void AlarmsChanged() override { ++changes; }
        int changes = 0;
    };
    Counter watcher_;
};
