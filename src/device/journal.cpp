/*
 * Keeps entries as fixed-size records in a deque, numbered so that an entry's number minus
 * firstSeq_ is its index. Once more than kept_ are held, the oldest is dropped and firstSeq_ moves
 * up one. Texts are stored once each: a record holds indices into texts_, where index 0 is the
 * empty string, and Unpack rebuilds a whole JournalEntry from a record. Page walks back from a
 * number and PageAfter forward, both testing the packed records against the filter before
 * unpacking any.
 */
#include "journal.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Stands for "no duration" in a record, whose int64 field cannot hold an empty optional.
constexpr std::int64_t kNoDuration = std::numeric_limits<std::int64_t>::min();
constexpr std::uint8_t kChatteringFlag = 1;
constexpr std::uint8_t kShelvedFlag = 2;

// fromMs counts from its own millisecond and toMs stops before its own; an unset bound does not
// limit. From 1000 to 2000 takes 1000 through 1999.
bool InTime(std::int64_t timeMs, const JournalFilter& filter) {
    return (!filter.fromMs || timeMs >= *filter.fromMs) && (!filter.toMs || timeMs < *filter.toMs);
}

// The entry's kind bit must be set in filter.kinds; a filter alarm of kNoAlarm takes every alarm's
// entries and those with none.
bool Wanted(JournalEvent event, AlarmId alarm, const JournalFilter& filter) {
    if ((filter.kinds & JournalFilter::Bit(KindOf(event))) == 0) {
        return false;
    }
    return filter.alarm == kNoAlarm || filter.alarm == alarm;
}

} // namespace

bool JournalFilter::Matches(const JournalEntry& entry) const {
    return Wanted(entry.event, entry.alarm, *this) && InTime(entry.timeMs, *this);
}

// A limit of 0 is raised to 1, so the newest entry is always kept.
Journal::Journal(std::size_t kept, std::uint64_t firstSeq)
    : kept_(std::max<std::size_t>(kept, 1)), firstSeq_(firstSeq) {}

// The number is endSeq() before the push, so numbers run on without gaps across drops. With kept 2
// and firstSeq 1, a third entry gets 3, number 1 is dropped and firstSeq_ becomes 2. Listeners get
// the entry with its number set, after it is stored.
std::uint64_t Journal::Add(JournalEntry entry) {
    entry.seq = endSeq();
    records_.push_back(Pack(entry));
    if (records_.size() > kept_) {
        records_.pop_front();
        ++firstSeq_;
        ++dropped_;
    }
    for (JournalListener* listener : listeners_) {
        listener->Entry(entry);
    }
    return entry.seq;
}

void Journal::AddListener(JournalListener& listener) {
    // A listener already present is not added twice, so it never takes an entry twice.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void Journal::RemoveListener(JournalListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
}

// seq must lie from firstKeptSeq() up to, but not including, endSeq(); for any other number
// records_.at throws std::out_of_range.
JournalEntry Journal::At(std::uint64_t seq) const {
    return Unpack(static_cast<std::size_t>(seq - firstSeq_));
}

std::vector<JournalEntry> Journal::Page(const JournalFilter& filter, std::uint64_t beforeSeq,
                                        std::size_t count) const {
    std::vector<JournalEntry> page;
    // Nothing kept is numbered below firstSeq_.
    if (beforeSeq <= firstSeq_) {
        return page;
    }
    // Passing endSeq() or more gives the newest page. With firstSeq_ 5, ten records and beforeSeq
    // 12, index starts at 7 and the walk checks numbers 11, 10 and down.
    std::size_t index = static_cast<std::size_t>(std::min(beforeSeq, endSeq()) - firstSeq_);
    while (index > 0 && page.size() < count) {
        --index;
        if (Matches(records_[index], filter)) {
            page.push_back(Unpack(index));
        }
    }
    return page;
}

std::vector<JournalEntry> Journal::PageAfter(const JournalFilter& filter, std::uint64_t afterSeq,
                                             std::size_t count) const {
    std::vector<JournalEntry> page;
    // A dropped afterSeq, or one below firstSeq_, starts at the oldest kept record, so 0 reads
    // from the start. With firstSeq_ 5 and afterSeq 6, index is 2, number 7.
    std::size_t index =
        afterSeq < firstSeq_ ? 0 : static_cast<std::size_t>(afterSeq - firstSeq_ + 1);
    for (; index < records_.size() && page.size() < count; ++index) {
        if (Matches(records_[index], filter)) {
            page.push_back(Unpack(index));
        }
    }
    return page;
}

// An estimate: the records, the per-text figure TextId adds up, and the slots texts_ has room for.
std::size_t Journal::MemoryBytes() const {
    return records_.size() * sizeof(Record) + textBytes_ + texts_.capacity() * sizeof(std::string);
}

// Works on the packed record, so a rejected entry is never unpacked.
bool Journal::Matches(const Record& record, const JournalFilter& filter) const {
    return Wanted(static_cast<JournalEvent>(record.event), record.alarm, filter) &&
           InTime(record.timeMs, filter);
}

Journal::Record Journal::Pack(const JournalEntry& entry) {
    // Alarm entries keep count in number and the others keep value; the other field is not stored
    // and reads back as 0.
    const bool counted = entry.kind() == JournalKind::Alarm;
    Record record{};
    record.timeMs = entry.timeMs;
    record.durationMs = entry.durationMs.value_or(kNoDuration);
    record.number = counted ? entry.count : entry.value;
    record.user = TextId(entry.user);
    record.text = TextId(entry.text);
    record.event = static_cast<std::uint8_t>(entry.event);
    record.alarm = entry.alarm;
    record.state = static_cast<std::uint8_t>(entry.state);
    record.flags = static_cast<std::uint8_t>((entry.chattering ? kChatteringFlag : 0) |
                                             (entry.shelved ? kShelvedFlag : 0));
    record.reg = entry.reg;
    record.code = entry.code;
    return record;
}

// index counts from the oldest kept record; at() throws for one past the end.
JournalEntry Journal::Unpack(std::size_t index) const {
    const Record& record = records_.at(index);
    JournalEntry entry;
    entry.seq = firstSeq_ + index;
    entry.timeMs = record.timeMs;
    entry.event = static_cast<JournalEvent>(record.event);
    entry.alarm = record.alarm;
    entry.state = static_cast<AlarmState>(record.state);
    entry.chattering = (record.flags & kChatteringFlag) != 0;
    entry.shelved = (record.flags & kShelvedFlag) != 0;
    if (record.durationMs != kNoDuration) {
        entry.durationMs = record.durationMs;
    }
    // Chooses count or value by the event's kind, as Pack did.
    if (entry.kind() == JournalKind::Alarm) {
        entry.count = record.number;
    } else {
        entry.value = static_cast<std::uint16_t>(record.number);
    }
    entry.reg = record.reg;
    entry.code = record.code;
    entry.user = texts_[record.user];
    entry.text = texts_[record.text];
    return entry;
}

// Users, reasons and line settings repeat: each is kept once.
std::uint32_t Journal::TextId(const std::string& text) {
    // The empty text is id 0, the entry texts_ starts with, and is never put in the map.
    if (text.empty()) {
        return 0;
    }
    // A text already known keeps its first id; a new one gets the next index of texts_.
    const auto [found, added] =
        textIds_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
    if (added) {
        texts_.push_back(text);
        // Counts the characters and a string object twice, for texts_ and the map's key, plus a
        // fixed 32.
        textBytes_ += 2 * (text.size() + sizeof(std::string)) + 32;
    }
    return found->second;
}
