/*
 * Drives the alarm board through AlarmScript, which feeds it register bits, line changes and clock
 * waits, and checks three things: the journal lines it produces, S's final state, and how many
 * alarms await acknowledgement. Table-driven cases cover single-alarm lifecycles, chattering,
 * shelving and the communication-lost alarm. Further tests cover the order of the list, the rules
 * for shelving, change notices the journal does not carry, an hour of flapping, and restoring a
 * snapshot into a later run. Every case and test builds its own script, so no state carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "alarm_script.h"

namespace {

using std::chrono::minutes;

constexpr AlarmId kS = 2; // the alarm of bit 2, "S"
constexpr std::uint16_t kSBit = 1U << 2;
// Alarm ids follow bit positions: bit 0 is the alarm the journal names pwer, and bit 8 is
// cuur_sho.
constexpr std::uint16_t kPwerBit = 1U << 0;
constexpr std::uint16_t kCuurShoBit = 1U << 8;

struct Case {
    const char* name;
    std::function<void(AlarmScript&)> run;
    // Each line reads as milliseconds, the alarm's lower-case name, event and state, followed
    // where present by shelved or chattering, a duration in ms, a count xN, "by" user, and a
    // quoted reason.
    std::vector<std::string> journal;
    AlarmState finalState; // of S
    std::size_t awaiting;  // alarms awaiting acknowledgement at the end
};

// Acknowledges as ann; S unless another id is given.
void Ack(AlarmScript& s, AlarmId id = kS) {
    s.board.Acknowledge(id, "ann");
}

// S on and off every 3 s, six times over: a rise every 6 s from 0 to 30 s.
void Flap(AlarmScript& s) {
    // The script ends with S cleared at 36 s.
    for (int i = 0; i < 6; ++i) {
        s.Bits(kSBit);
        s.Wait(3000);
        s.Bits(0);
        s.Wait(3000);
    }
}

const std::vector<Case> kBitCases{
    {"rise",
     [](AlarmScript& s) { s.Bits(kSBit); },
     {"0 s raised active-unack"},
     AlarmState::ActiveUnacknowledged,
     1},
    {"rise and clear",
     [](AlarmScript& s) {
         s.Bits(kSBit);
         s.Wait(3000);
         s.Bits(0);
     },
     {"0 s raised active-unack", "3000 s cleared cleared-unack 3000ms"},
     AlarmState::ClearedUnacknowledged,
     1},
    {"acknowledged while active, then cleared",
     [](AlarmScript& s) {
         s.Bits(kSBit);
         s.Wait(1000);
         // Acknowledged at 1000, so the clearing at 3000 goes straight to normal; durations count
         // from the rise.
         Ack(s);
         s.Wait(2000);
         s.Bits(0);
     },
     {"0 s raised active-unack", "1000 s acknowledged active-ack 1000ms by ann",
      "3000 s cleared normal 3000ms"},
     AlarmState::Normal,
     0},
    {"cleared, then acknowledged",
     [](AlarmScript& s) {
         s.Bits(kSBit);
         s.Wait(3000);
         s.Bits(0);
         s.Wait(2000);
         // An acknowledgement after the clear also ends in normal, with 5000 ms counted from the
         // rise.
         Ack(s);
     },
     {"0 s raised active-unack", "3000 s cleared cleared-unack 3000ms",
      "5000 s acknowledged normal 5000ms by ann"},
     AlarmState::Normal,
     0},
    {"rises again while cleared and unacknowledged",
     [](AlarmScript& s) {
         s.Bits(kSBit);
         s.Wait(3000);
         s.Bits(0);
         s.Wait(3000);
         s.Bits(kSBit);
     },
     {"0 s raised active-unack", "3000 s cleared cleared-unack 3000ms",
      "6000 s raised active-unack"},
     AlarmState::ActiveUnacknowledged,
     1},
    {"a rise after an acknowledgement asks for a new one",
     [](AlarmScript& s) {
         s.Bits(kSBit);
         s.Wait(1000);
         Ack(s);
         s.Wait(1000);
         s.Bits(0);
         s.Wait(1000);
         // After acknowledging and clearing, a new rise needs its own acknowledgement again.
         s.Bits(kSBit);
     },
     {"0 s raised active-unack", "1000 s acknowledged active-ack 1000ms by ann",
      "2000 s cleared normal 2000ms", "3000 s raised active-unack"},
     AlarmState::ActiveUnacknowledged,
     1},
    {"acknowledging what awaits nothing journals nothing",
     [](AlarmScript& s) {
         // Before any rise nothing awaits acknowledgement, so nothing is journalled; after the
         // rise only the first of the two acknowledgements is journalled.
         Ack(s);
         s.Bits(kSBit);
         Ack(s);
         Ack(s);
     },
     {"0 s raised active-unack", "0 s acknowledged active-ack 0ms by ann"},
     AlarmState::ActiveAcknowledged,
     0},
    {"chattering: counted once a minute, then calm",
     [](AlarmScript& s) {
         // Rises at 0, 6 and 12 s make three within a minute, so chattering begins at 12000. The
         // rises at 18, 24 and 30 s go unjournalled and are counted as x3 in the line at 72000, 60
         // s later. Chattering ends at 79000, 67000 ms after it began, and the rise at 36000 +
         // 54000 = 90000 is journalled on its own again.
         Flap(s);
         s.Wait(54000);
         s.Bits(kSBit);
     },
     {"0 s raised active-unack", "3000 s cleared cleared-unack 3000ms",
      "6000 s raised active-unack", "9000 s cleared cleared-unack 3000ms",
      "12000 s raised active-unack", "12000 s chattering_began active-unack chattering",
      "72000 s chattering cleared-unack chattering 60000ms x3",
      "79000 s chattering_ended cleared-unack 67000ms", "90000 s raised active-unack"},
     AlarmState::ActiveUnacknowledged,
     1},
    {"three rises spread over more than a minute do not chatter",
     [](AlarmScript& s) {
         // The rises come at 0, 31 and 62 s; the first and third are 62 s apart, so three rises
         // never fall within one minute.
         for (int i = 0; i < 3; ++i) {
             s.Bits(kSBit);
             s.Wait(1000);
             s.Bits(0);
             s.Wait(30000);
         }
     },
     {"0 s raised active-unack", "1000 s cleared cleared-unack 1000ms",
      "31000 s raised active-unack", "32000 s cleared cleared-unack 1000ms",
      "62000 s raised active-unack", "63000 s cleared cleared-unack 1000ms"},
     AlarmState::ClearedUnacknowledged,
     1},
    {"shelved: journalled, not listed, until the shelving ends by itself",
     [](AlarmScript& s) {
         s.board.Shelve(kS, minutes(15), "pump swap", "ann");
         s.Wait(1000);
         s.Bits(kSBit);
         // 15 minutes is 900000 ms from the shelving at 0. The rise at 1000 is journalled as
         // shelved; at 900000 the shelving ends by itself, naming its shelver, and S then awaits
         // acknowledgement.
         s.Wait(899000);
     },
     {"0 s shelved normal shelved 900000ms by ann \"pump swap\"",
      "1000 s raised active-unack shelved", "900000 s shelving_ended active-unack by ann"},
     AlarmState::ActiveUnacknowledged,
     1},
    {"shelved and unshelved",
     [](AlarmScript& s) {
         s.board.Shelve(kS, minutes(60), "sensor cable", "ann");
         s.Wait(1000);
         s.Bits(kSBit);
         s.Wait(1000);
         // Unshelving at 2000 means the full hour passes with no shelving_ended line.
         s.board.Unshelve(kS, "bob");
         s.Wait(3600000);
     },
     {"0 s shelved normal shelved 3600000ms by ann \"sensor cable\"",
      "1000 s raised active-unack shelved", "2000 s unshelved active-unack by bob"},
     AlarmState::ActiveUnacknowledged,
     1},
    {"still shelved",
     [](AlarmScript& s) {
         s.board.Shelve(kS, minutes(15), "pump swap", "ann");
         s.Bits(kSBit);
         // The end at 900000 is not reached by 899000, so the shelved S does not count as
         // awaiting.
         s.Wait(899000);
     },
     {"0 s shelved normal shelved 900000ms by ann \"pump swap\"",
      "0 s raised active-unack shelved"},
     AlarmState::ActiveUnacknowledged,
     0},
    {"two alarms in one answer, in bit order",
     [](AlarmScript& s) { s.Bits(kPwerBit | kCuurShoBit); },
     {"0 pwer raised active-unack", "0 cuur_sho raised active-unack"},
     AlarmState::Normal,
     2},
    {"bits beyond the nine and other blocks raise nothing",
     [](AlarmScript& s) {
         // 0xFE00 sets bits 9 to 15, above the nine alarm bits.
         s.Bits(0xFE00);
         s.OtherBlock();
         s.Wait(5000);
     },
     {},
     AlarmState::Normal,
     0},
};

const std::vector<Case> kLineCases{
    {"silent for two poll cycles while polling, then an answer",
     [](AlarmScript& s) {
         s.Line(LineChange::PortOpened);
         s.Line(LineChange::PollingOn);
         // Polling starts at 0. The waits are split 6000, 1000 and 2000, and communication_lost is
         // expected to rise at 7000; the answer at 9000 clears it after 2000 ms.
         s.Wait(6000);
         s.Wait(1000);
         s.Wait(2000);
         s.OtherBlock();
     },
     {"7000 communication_lost raised active-unack",
      "9000 communication_lost cleared cleared-unack 2000ms"},
     AlarmState::Normal,
     1},
    {"answers keep it quiet",
     [](AlarmScript& s) {
         s.Line(LineChange::PortOpened);
         s.Line(LineChange::PollingOn);
         // An answer every 3 s keeps communication_lost from rising.
         for (int i = 0; i < 10; ++i) {
             s.Wait(3000);
             s.OtherBlock();
         }
     },
     {},
     AlarmState::Normal,
     0},
    {"a lost device raises it at once; reopening alone does not clear it",
     [](AlarmScript& s) {
         s.Line(LineChange::PortOpened);
         s.Line(LineChange::PollingOn);
         s.Wait(1000);
         s.OtherBlock();
         // DeviceLost raises it at 1000. The reopening at 6000 leaves it active; only the answer
         // at 8000 clears it, 7000 ms after it rose.
         s.Line(LineChange::DeviceLost);
         s.Wait(5000);
         s.Line(LineChange::PortReopened);
         s.Wait(2000);
         s.OtherBlock();
     },
     {"1000 communication_lost raised active-unack",
      "8000 communication_lost cleared cleared-unack 7000ms"},
     AlarmState::Normal,
     1},
    {"switching polling off clears it",
     [](AlarmScript& s) {
         s.Line(LineChange::PortOpened);
         s.Line(LineChange::PollingOn);
         s.Wait(8000);
         // Risen at 7000 during the 8000 wait; turning polling off at 8000 clears it.
         s.Line(LineChange::PollingOff);
         s.Wait(20000);
     },
     {"7000 communication_lost raised active-unack",
      "8000 communication_lost cleared cleared-unack 1000ms"},
     AlarmState::Normal,
     1},
    {"the operator closing the port is no loss",
     [](AlarmScript& s) {
         s.Line(LineChange::PortOpened);
         s.Line(LineChange::PollingOn);
         s.Wait(3000);
         // Closing the port at 3000, before the 7000 mark, means the silence raises nothing.
         s.Line(LineChange::PortClosed);
         s.Wait(20000);
     },
     {},
     AlarmState::Normal,
     0},
    {"polling a port that is not open is no loss",
     [](AlarmScript& s) {
         // Without PortOpened, polling alone never raises communication_lost.
         s.Line(LineChange::PollingOn);
         s.Wait(20000);
     },
     {},
     AlarmState::Normal,
     0},
    {"polling switched on while the device is lost",
     [](AlarmScript& s) {
         s.Line(LineChange::PortOpened);
         s.Line(LineChange::DeviceLost);
         s.Wait(1000);
         // The device was lost before polling started; it is raised once polling is switched on,
         // at 1000.
         s.Line(LineChange::PollingOn);
     },
     {"1000 communication_lost raised active-unack"},
     AlarmState::Normal,
     1},
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        AlarmScript script;
        c.run(script);
        EXPECT_EQ(script.Lines(), c.journal);
        EXPECT_EQ(script.board.Status(kS).state, c.finalState);
        EXPECT_EQ(script.board.AwaitingAcknowledgement(), c.awaiting);
    }
}

} // namespace

TEST(AlarmBoard, BitSequencesToStatesAndJournal) {
    RunCases(kBitCases);
}

TEST(AlarmBoard, CommunicationLostToStatesAndJournal) {
    RunCases(kLineCases);
}

TEST(AlarmBoard, ListsTheLatestRiseFirstWithHowLongEachWasActive) {
    AlarmScript s;
    s.Bits(kPwerBit);
    s.Wait(2000);
    s.Bits(kPwerBit | kSBit);
    s.Wait(3000);
    s.Bits(kSBit);
    s.Wait(4000);
    // PWER rises at 0, S at 2000, PWER clears at 5000, and now is 9000. S has been active 7000 ms;
    // PWER was active 5000 ms, from its rise to its clear.
    EXPECT_EQ(s.board.Listed(), (std::vector<AlarmId>{kS, 0}));
    EXPECT_EQ(s.board.Status(kS).ActiveFor(s.Now()), std::chrono::milliseconds(7000));
    EXPECT_EQ(s.board.Status(0).ActiveFor(s.Now()), std::chrono::milliseconds(5000))
        << "cleared: active until it cleared";
    // Acknowledging the cleared PWER makes it normal and drops it from the list.
    s.board.Acknowledge(0, "ann");
    EXPECT_EQ(s.board.Listed(), (std::vector<AlarmId>{kS}));
}

TEST(AlarmBoard, ShelvingNeedsAReasonAndUnshelvingAShelvedAlarm) {
    AlarmScript s;
    // A reason of only blanks, a zero length, and unshelving what is not shelved are all refused,
    // and none of them is journalled.
    EXPECT_FALSE(s.board.Shelve(kS, minutes(15), "  \t", "ann"));
    EXPECT_FALSE(s.board.Shelve(kS, minutes(0), "pump swap", "ann"));
    EXPECT_FALSE(s.board.Unshelve(kS, "ann"));
    EXPECT_TRUE(s.Lines().empty());
    EXPECT_TRUE(s.board.Shelve(kS, minutes(15), "pump swap", "ann"));
    EXPECT_EQ(s.board.Shelved(), std::vector<AlarmId>{kS});
    EXPECT_EQ(s.board.Status(kS).shelveReason, "pump swap");
    s.Wait(60000);
    // Shelving again at 60000 for an hour moves the end to 3660000. At 3600000 S is still shelved;
    // a minute later the end is journalled, naming bob.
    EXPECT_TRUE(s.board.Shelve(kS, minutes(60), "longer", "bob")) << "shelved again: a new end";
    s.Wait(59 * 60000);
    EXPECT_TRUE(s.board.Status(kS).shelved());
    s.Wait(60000);
    EXPECT_FALSE(s.board.Status(kS).shelved());
    EXPECT_EQ(s.Lines().back(), "3660000 s shelving_ended normal by bob");
}

// The window and the menu hear of every change they show, journalled or not: a chattering
// alarm's rise after an acknowledgement changes what awaits the operator.
TEST(AlarmBoard, WatchersHearOfChangesTheJournalDoesNotCarry) {
    AlarmScript s;
    Flap(s);
    // After Flap S chatters. Raising, acknowledging and clearing it leaves nothing awaiting
    // acknowledgement.
    ASSERT_TRUE(s.board.Status(kS).chattering);
    s.Bits(kSBit);
    s.board.Acknowledge(kS, "ann");
    s.Bits(0);
    ASSERT_EQ(s.board.AwaitingAcknowledgement(), 0U);
    const std::size_t entries = s.journal.size();
    const int before = s.changes();
    // While S chatters this rise is not journalled, yet it makes S await acknowledgement again and
    // tells the watchers exactly once.
    s.Bits(kSBit);
    EXPECT_EQ(s.journal.size(), entries);
    EXPECT_EQ(s.board.AwaitingAcknowledgement(), 1U);
    EXPECT_EQ(s.changes(), before + 1);
    s.Bits(kSBit);
    s.Wait(1000);
    EXPECT_EQ(s.changes(), before + 1) << "nothing changed, nobody told";
}

// Ten alarm changes a second for an hour: five alarms flapping with every answer, two
// answers a second, 36,000 changes. Each alarm journals its first rises, then one count a
// minute, and the rest when it calms down; no rise goes uncounted.
TEST(AlarmBoard, AFlappingRegisterJournalsAMinuteCountPerAlarm) {
    AlarmScript s;
    constexpr int kAnswers = 2 * 3600;
    for (int i = 0; i < kAnswers; ++i) {
        // Bits 0 to 4 are set and cleared on alternate answers 500 ms apart, and the board is
        // ticked once a second, so each alarm rises 3600 times in the hour.
        s.Bits(i % 2 == 0 ? 0x1F : 0);
        s.clock.Advance(500);
        if (i % 2 == 1) {
            s.board.Tick(s.Now());
        }
    }
    // The 61 s wait lets every alarm calm down and journal its last count.
    s.Wait(61000);
    // Per alarm the bound allows six lines before chattering, as in the chattering case, one count
    // a minute for 60 minutes, and one when it calms.
    EXPECT_LE(s.journal.size(), 5U * (6 + 60 + 1));
    for (AlarmId id = 0; id < 5; ++id) {
        std::uint64_t rises = 0;
        for (std::uint64_t seq = s.journal.firstKeptSeq(); seq < s.journal.endSeq(); ++seq) {
            const JournalEntry entry = s.journal.At(seq);
            if (entry.alarm == id) {
                // A Raised entry is one rise and any other entry adds its count, so the sum must
                // recover every rise.
                rises += entry.event == JournalEvent::Raised ? 1 : entry.count;
            }
        }
        EXPECT_EQ(rises, kAnswers / 2);
    }
}

// A run ends with S active and unacknowledged, T cleared and unacknowledged, R shelved,
// PWER active and acknowledged, and the line silent; the next run starts an hour later.
TEST(AlarmBoard, ANewRunStartsFromTheStatesTheLastOneLeft) {
    AlarmScript before;
    before.Line(LineChange::PortOpened);
    before.Line(LineChange::PollingOn);
    // Bit 3 is T. S, T and PWER rise at 0 and PWER is acknowledged; T clears at 3000 and R, alarm
    // 1, is shelved for an hour by bob. communication_lost is active by 11000.
    before.Bits(kSBit | 1U << 3 | kPwerBit);
    before.board.Acknowledge(0, "ann");
    before.Wait(3000);
    before.Bits(kSBit | kPwerBit);
    before.board.Shelve(1, minutes(60), "wiring", "bob");
    before.Wait(8000);
    ASSERT_TRUE(IsActive(before.board.Status(kCommunicationLost).state));
    const std::vector<SavedAlarm> saved = before.board.Snapshot();
    // The snapshot holds one saved alarm per alarm id.
    ASSERT_EQ(saved.size(), kAlarmCount);

    AlarmScript after;
    // The new run's clock starts an hour after the old one stopped: 11000 + 3600000 = 3611000.
    after.clock.Set(before.clock.steadyMs() + 3600 * 1000);
    after.Bits(kSBit); // S seen again this run before the store answered: kept as it is
    after.board.Restore(saved);
    EXPECT_EQ(after.board.Status(kS).state, AlarmState::ActiveUnacknowledged);
    // S is taken as this run's own fresh rise, so it has been active 0 ms.
    EXPECT_EQ(after.board.Status(kS).ActiveFor(after.Now()), std::chrono::milliseconds(0));
    EXPECT_EQ(after.board.Status(3).state, AlarmState::ClearedUnacknowledged);
    // T was active from 0 to 3000 in the last run.
    EXPECT_EQ(after.board.Status(3).ActiveFor(after.Now()), std::chrono::milliseconds(3000));
    EXPECT_EQ(after.board.Status(0).state, AlarmState::ActiveAcknowledged);
    EXPECT_EQ(after.board.Status(0).ActiveFor(after.Now()),
              std::chrono::milliseconds(3600 * 1000 + 11000))
        << "active since it rose in the last run";
    EXPECT_EQ(after.board.Status(1).shelvedBy, "bob");
    EXPECT_EQ(after.board.Status(kCommunicationLost).state, AlarmState::ClearedUnacknowledged)
        << "nothing is polled yet";
    // R is shelved and not listed; S, communication_lost and T await acknowledgement, which makes
    // 3, while PWER is acknowledged.
    EXPECT_EQ(after.board.Listed(), (std::vector<AlarmId>{kS, kCommunicationLost, 0, 3}));
    EXPECT_EQ(after.board.AwaitingAcknowledgement(), 3U);

    const std::size_t entries = after.journal.size();
    after.Bits(kSBit | kPwerBit);
    // PWER reported active again is the same rise, not a new one.
    EXPECT_EQ(after.journal.size(), entries) << "PWER still active: no new rise";
    after.Bits(kSBit);
    // PWER clears at 3611000. Since it was acknowledged, it goes to normal, and its duration
    // counts from its rise at 0 in the last run.
    EXPECT_EQ(after.Lines().back(), "3611000 pwer cleared normal 3611000ms");
    after.Wait(1000);
    // R was shelved at 3000 for an hour, so its end at 3603000 fell before this run began; it is
    // journalled at the next wait.
    EXPECT_EQ(after.Lines().back(), "3612000 r shelving_ended normal by bob")
        << "its hour ran out while the panel was closed";
}
