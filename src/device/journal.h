#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "journal_entry.h"

// Which entries a reader wants.
struct JournalFilter {
    static constexpr std::uint8_t Bit(JournalKind kind) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
    }
    static constexpr std::uint8_t kEveryKind = (1U << kJournalKindCount) - 1;

    AlarmId alarm = kNoAlarm;           // one alarm's entries only; kNoAlarm: no such limit
    std::uint8_t kinds = kEveryKind;    // Bit() of each kind wanted
    std::optional<std::int64_t> fromMs; // at or after, wall ms
    std::optional<std::int64_t> toMs;   // before, wall ms

    bool Matches(const JournalEntry& entry) const;
    bool operator==(const JournalFilter&) const = default;
};

// What a journal window reads: pages of entries, newest first, so that it never needs
// the whole journal at once.
class JournalPages {
public:
    virtual ~JournalPages() = default;
    // Up to `count` entries that match, newest first, each numbered below `beforeSeq`.
    virtual std::vector<JournalEntry> Page(const JournalFilter& filter, std::uint64_t beforeSeq,
                                           std::size_t count) const = 0;
    // Up to `count` entries that match, oldest first, each numbered above `afterSeq`: for
    // reading all of a range in time order, as an export does.
    virtual std::vector<JournalEntry> PageAfter(const JournalFilter& filter, std::uint64_t afterSeq,
                                                std::size_t count) const = 0;
};

// The journal of the run: numbers each entry, keeps the newest in memory (the oldest
// are dropped first), and hands each entry to its listeners. An entry kept takes 40
// bytes; the texts it names (user names, reasons, line settings) are kept once each.
// GUI thread only.
class Journal : public JournalPages {
public:
    static constexpr std::size_t kKeptEntries = 100'000;

    explicit Journal(std::size_t kept = kKeptEntries, std::uint64_t firstSeq = 1);

    // Numbers the entry, keeps it and hands it to every listener; returns its number.
    std::uint64_t Add(JournalEntry entry);
    void AddListener(JournalListener& listener);
    void RemoveListener(JournalListener& listener);

    std::uint64_t endSeq() const { return firstSeq_ + records_.size(); } // the next number
    std::uint64_t firstKeptSeq() const { return firstSeq_; }
    std::size_t size() const { return records_.size(); }
    std::uint64_t dropped() const { return dropped_; } // made in this run, no longer kept
    JournalEntry At(std::uint64_t seq) const;
    std::vector<JournalEntry> Page(const JournalFilter& filter, std::uint64_t beforeSeq,
                                   std::size_t count) const override;
    std::vector<JournalEntry> PageAfter(const JournalFilter& filter, std::uint64_t afterSeq,
                                        std::size_t count) const override;
    std::size_t MemoryBytes() const;

private:
    struct Record {
        std::int64_t timeMs;
        std::int64_t durationMs;
        std::uint32_t number; // count or value
        std::uint32_t user;   // into texts_, 0 for none
        std::uint32_t text;   // into texts_, 0 for none
        std::uint8_t event;
        std::uint8_t alarm;
        std::uint8_t state;
        std::uint8_t flags;
        std::uint8_t reg;
        std::uint8_t code;
    };

    Record Pack(const JournalEntry& entry);
    JournalEntry Unpack(std::size_t index) const;
    bool Matches(const Record& record, const JournalFilter& filter) const;
    std::uint32_t TextId(const std::string& text);

    std::size_t kept_;
    std::uint64_t firstSeq_;
    std::uint64_t dropped_ = 0;
    std::deque<Record> records_;
    std::vector<std::string> texts_{std::string()};
    std::unordered_map<std::string, std::uint32_t> textIds_;
    std::size_t textBytes_ = 0;
    std::vector<JournalListener*> listeners_;
};
