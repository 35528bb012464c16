/*
 * Checks Journal, which numbers each added entry from a starting sequence (1 by default) and keeps
 * only the newest entries up to a capacity while numbering on. Page reads backwards, newest first,
 * strictly before a sequence number. PageAfter reads forwards, oldest first, strictly after one.
 * Both pass entries through a filter on kind, alarm and a time span. Listeners hear each added
 * entry with its number, and repeated texts are stored once. The last test checks the key and kind
 * tables of events and alarms.
 */
#include <gtest/gtest.h>

#include "journal.h"

namespace {

// Alarm entries are given the ActiveUnacknowledged state; EventAt leaves the state and alarm at
// their defaults.
JournalEntry AlarmAt(std::int64_t timeMs, AlarmId alarm, JournalEvent event) {
    JournalEntry entry;
    entry.timeMs = timeMs;
    entry.event = event;
    entry.alarm = alarm;
    entry.state = AlarmState::ActiveUnacknowledged;
    return entry;
}

JournalEntry EventAt(std::int64_t timeMs, JournalEvent event) {
    JournalEntry entry;
    entry.timeMs = timeMs;
    entry.event = event;
    return entry;
}

std::vector<std::uint64_t> Seqs(const std::vector<JournalEntry>& page) {
    std::vector<std::uint64_t> seqs;
    for (const JournalEntry& entry : page) {
        seqs.push_back(entry.seq);
    }
    return seqs;
}

struct Recorder : JournalListener {
    void Entry(const JournalEntry& entry) override { seen.push_back(entry); }
    std::vector<JournalEntry> seen;
};

} // namespace

// Every field an entry carries comes back as it went in, texts included.
TEST(Journal, KeepsEveryFieldOfAnEntry) {
    Journal journal;
    JournalEntry shelved = AlarmAt(1234, 4, JournalEvent::Shelved);
    shelved.chattering = true;
    shelved.shelved = true;
    shelved.durationMs = 900000;
    shelved.user = "ann";
    shelved.text = "pump swap";
    JournalEntry command = EventAt(1300, JournalEvent::CommandRefused);
    command.reg = 3;
    command.value = 0xFFFF;
    command.code = 4;
    JournalEntry chatter = AlarmAt(1400, 9, JournalEvent::Chattering);
    chatter.count = 4000000000U;
    chatter.durationMs = -5;
    // Add returns the sequence number, which is stored back into the entry before comparing, so
    // the equality check includes seq. A count above 2^31 and a negative duration must come back
    // unchanged.
    for (JournalEntry* entry : {&shelved, &command, &chatter}) {
        entry->seq = journal.Add(*entry);
        EXPECT_EQ(journal.At(entry->seq), *entry);
    }
    EXPECT_EQ(shelved.seq, 1U);
    EXPECT_EQ(chatter.seq, 3U);
}

TEST(Journal, PagesComeNewestFirstThroughTheFilter) {
    Journal journal;
    journal.Add(EventAt(1000, JournalEvent::PanelStarted));  // 1
    journal.Add(EventAt(2000, JournalEvent::PortOpened));    // 2
    journal.Add(AlarmAt(3000, 2, JournalEvent::Raised));     // 3
    journal.Add(EventAt(4000, JournalEvent::CommandEchoed)); // 4
    journal.Add(AlarmAt(5000, 0, JournalEvent::Raised));     // 5
    journal.Add(AlarmAt(6000, 2, JournalEvent::Cleared));    // 6
    journal.Add(EventAt(7000, JournalEvent::PollingOff));    // 7

    struct Case {
        const char* name;
        JournalFilter filter;
        std::uint64_t before;
        std::size_t count;
        std::vector<std::uint64_t> seqs;
    };
    JournalFilter alarms;
    // Bit turns a kind into a mask bit, so several kinds are combined with OR.
    alarms.kinds = JournalFilter::Bit(JournalKind::Alarm);
    JournalFilter lineAndPanel;
    lineAndPanel.kinds =
        JournalFilter::Bit(JournalKind::Line) | JournalFilter::Bit(JournalKind::Panel);
    JournalFilter alarmS;
    alarmS.alarm = 2;
    JournalFilter span;
    span.fromMs = 3000;
    span.toMs = 6000;
    // before is exclusive: before 5 gives 4, 3, 2, and before 1 gives nothing. A before past the
    // end starts at the newest entry. The span keeps 3000 ≤ time < 6000, giving 5, 4, 3. The alarm
    // filter of 2 picks entries 6 and 3.
    const std::vector<Case> cases{
        {"everything", {}, journal.endSeq(), 100, {7, 6, 5, 4, 3, 2, 1}},
        {"a page", {}, journal.endSeq(), 3, {7, 6, 5}},
        {"the next page", {}, 5, 3, {4, 3, 2}},
        {"the last page", {}, 2, 3, {1}},
        {"before the first", {}, 1, 3, {}},
        {"past the end", {}, 99, 2, {7, 6}},
        {"alarms", alarms, journal.endSeq(), 100, {6, 5, 3}},
        {"line and panel", lineAndPanel, journal.endSeq(), 100, {7, 2, 1}},
        {"one alarm", alarmS, journal.endSeq(), 100, {6, 3}},
        {"from inclusive, to exclusive", span, journal.endSeq(), 100, {5, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Seqs(journal.Page(c.filter, c.before, c.count)), c.seqs);
    }
}

TEST(Journal, PagesAfterComeOldestFirstThroughTheFilter) {
    // A capacity of 4 keeps entries 3 to 6 of six. The alarm id alternates i % 2, so alarm 1 is on
    // the odd sequences 3 and 5. after = 0 starts at the oldest kept entry.
    Journal journal(4);
    for (int i = 1; i <= 6; ++i) {
        journal.Add(AlarmAt(i * 1000, static_cast<AlarmId>(i % 2), JournalEvent::Raised));
    }
    JournalFilter odd;
    odd.alarm = 1;
    EXPECT_EQ(Seqs(journal.PageAfter({}, 0, 10)), (std::vector<std::uint64_t>{3, 4, 5, 6}))
        << "from the oldest kept";
    EXPECT_EQ(Seqs(journal.PageAfter({}, 3, 2)), (std::vector<std::uint64_t>{4, 5}));
    EXPECT_EQ(Seqs(journal.PageAfter(odd, 0, 10)), (std::vector<std::uint64_t>{3, 5}));
    EXPECT_TRUE(journal.PageAfter({}, 6, 10).empty());
}

TEST(Journal, KeepsTheNewestAndNumbersOn) {
    // Capacity 3, numbering from 41: five adds give 41 to 45, of which 43 to 45 are kept. endSeq
    // is 46 and 2 entries are dropped, so a page before 43 finds nothing.
    Journal journal(3, 41);
    for (int i = 0; i < 5; ++i) {
        journal.Add(EventAt(i, JournalEvent::PollingOn));
    }
    EXPECT_EQ(journal.firstKeptSeq(), 43U);
    EXPECT_EQ(journal.endSeq(), 46U);
    EXPECT_EQ(journal.dropped(), 2U);
    EXPECT_EQ(Seqs(journal.Page({}, journal.endSeq(), 10)),
              (std::vector<std::uint64_t>{45, 44, 43}));
    EXPECT_TRUE(journal.Page({}, 43, 10).empty());
}

// first is added twice but hears each entry once (two entries, two records). second hears only the
// entry added before it was removed.
TEST(Journal, ListenersHearEachEntryOnceNumbered) {
    Journal journal;
    Recorder first;
    Recorder second;
    journal.AddListener(first);
    journal.AddListener(first);
    journal.AddListener(second);
    journal.Add(EventAt(1, JournalEvent::PanelStarted));
    journal.RemoveListener(second);
    journal.Add(EventAt(2, JournalEvent::PanelEnded));
    ASSERT_EQ(first.seen.size(), 2U);
    EXPECT_EQ(first.seen[1].seq, 2U);
    EXPECT_EQ(first.seen[1].event, JournalEvent::PanelEnded);
    EXPECT_EQ(second.seen.size(), 1U);
}

// Texts that repeat are kept once: a journal of a thousand acknowledgements by one user
// grows by the entries alone.
TEST(Journal, RepeatedTextsAreKeptOnce) {
    Journal journal;
    JournalEntry ack = AlarmAt(0, 1, JournalEvent::Acknowledged);
    // A 200-character user name repeated 1000 times. If each entry kept its own copy, the growth
    // would exceed the bound of 48 bytes per entry.
    ack.user = std::string(200, 'u');
    journal.Add(ack);
    const std::size_t one = journal.MemoryBytes();
    for (int i = 0; i < 999; ++i) {
        journal.Add(ack);
    }
    EXPECT_LT(journal.MemoryBytes() - one, 1000U * 48);
    EXPECT_EQ(journal.At(1000).user, ack.user);
}

// Every event's key maps back to the same event, and an unknown key gives an empty result. AlarmOf
// throws std::out_of_range at kAlarmCount, so valid alarm ids run from 0 to kAlarmCount − 1.
TEST(JournalEntry, KindsAndKeysOfEveryEvent) {
    for (std::size_t i = 0; i < kJournalEventCount; ++i) {
        const auto event = static_cast<JournalEvent>(i);
        EXPECT_EQ(EventWithKey(KeyOf(event)), event);
    }
    EXPECT_EQ(KindOf(JournalEvent::ShelvingEnded), JournalKind::Alarm);
    EXPECT_EQ(KindOf(JournalEvent::CommandNotSent), JournalKind::Command);
    EXPECT_EQ(KindOf(JournalEvent::PollingOff), JournalKind::Line);
    EXPECT_EQ(KindOf(JournalEvent::PanelEnded), JournalKind::Panel);
    EXPECT_FALSE(EventWithKey("no_such_event"));
    EXPECT_EQ(AlarmWithKey("cuur_sho"), 8);
    EXPECT_EQ(AlarmWithKey("communication_lost"), kCommunicationLost);
    EXPECT_EQ(AlarmOf(kCommunicationLost).name, "Communication lost");
    EXPECT_THROW(AlarmOf(kAlarmCount), std::out_of_range);
}
