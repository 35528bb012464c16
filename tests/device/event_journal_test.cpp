// The events beside the alarms, taken where the panel's line hands them over: each
// command by its outcome, the line's changes with their settings, the panel's start and end.
#include <gtest/gtest.h>

#include <functional>

#include "alarm_script.h"
#include "block_response.h"
#include "commands.h"
#include "frames.h"
#include "panel_line.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies a built request frame into a byte vector that can be delivered or compared.
Bytes Frame(const RequestFrame& frame) {
    return Bytes(frame.begin(), frame.end());
}

// Appends the CRC high byte first, the order the decoder tests use, so a hand-made body such as an
// exception answer passes the CRC check.
Bytes Sealed(Bytes body) {
    const std::uint16_t sum = CalcCrc16(body.data(), static_cast<std::int32_t>(body.size()));
    body.push_back(static_cast<std::uint8_t>(sum >> 8));
    body.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return body;
}

// The panel's line with the event journal listening, on a clock the test moves.
struct Rig {
    // Registers the event journal with the line, so every outcome the line reports becomes a
    // journal entry.
    Rig() { line.listeners().Add(events); }

    // The switch's command as the window gives it: marked outstanding, sent when asked.
    void Stop(bool communicationOn) {
        // RunStopCommand marks register 3 = 1 outstanding even when communication is off. The
        // frame goes to the line only when the result says to send it.
        const CommandResult result = RunStopCommand(state, "STOP", communicationOn, 1);
        if (result.send) {
            line.Request(Frame(BuildWriteRequest(1, state.WriteRegister, state.WriteValue)), true);
        }
    }
    void Deliver(const Bytes& bytes) { line.Delivery(bytes); }
    // The refresh ticks until the time-out gives the command up.
    void TimeOut() {
        // Each tick that does not give up advances the clock by 500 ms. The fourth call gives up
        // after three advances, so the entry is at 1500 ms. The line is only told after the state
        // has dropped the command.
        while (!WriteTimeoutStep(state)) {
            clock.Advance(500);
        }
        line.CommandGivenUp();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (std::uint64_t seq = journal.firstKeptSeq(); seq < journal.endSeq(); ++seq) {
            lines.push_back(Describe(journal.At(seq)));
        }
        return lines;
    }

    // The clock starts at kScriptStartMs, so Describe prints times relative to the start: 0, 1500,
    // and so on.
    ManualClock clock{kScriptStartMs};
    ProtocolState state;
    RegisterImage image;
    PanelLine line{state, image, clock.clock()};
    Journal journal;
    EventJournal events{journal, clock.clock()};
};

} // namespace

TEST(EventJournal, EachCommandByItsOutcome) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> run;
        std::string line;
    };
    // echo matches the STOP write exactly. otherEcho carries value 0 instead of 1, so it differs.
    // exception is function 0x86 with code 4, so the command is refused.
    const Bytes echo = Frame(BuildWriteRequest(1, 3, 1));
    const Bytes otherEcho = Frame(BuildWriteRequest(1, 3, 0));
    const Bytes exception = Sealed({1, 0x86, 0x04});
    const std::vector<Case> cases{
        {"echoed",
         [&](Rig& t) {
             t.Stop(true);
             t.Deliver(echo);
         },
         "0 command_echoed reg3=1"},
        {"echo differs",
         [&](Rig& t) {
             t.Stop(true);
             t.Deliver(otherEcho);
         },
         "0 command_echo_differs reg3=1"},
        {"refused",
         [&](Rig& t) {
             t.Stop(true);
             t.Deliver(exception);
         },
         "0 command_refused reg3=1"},
        {"given up",
         [](Rig& t) {
             t.Stop(true);
             t.TimeOut();
         },
         "1500 command_given_up reg3=1"},
        {"never sent",
         [](Rig& t) {
             t.Stop(false);
             t.TimeOut();
         },
         "1500 command_not_sent reg3=1"},
        {"never sent, a stray delivery taken as its echo",
         [&](Rig& t) {
             // With communication off nothing was sent, so a delivery that matches the echo still
             // ends the command as not sent.
             t.Stop(false);
             t.Deliver(echo);
         },
         "0 command_not_sent reg3=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        c.run(t);
        EXPECT_EQ(t.Lines(), std::vector<std::string>{c.line});
    }
}

TEST(EventJournal, TheRefusalCarriesTheExceptionCode) {
    Rig t;
    t.Stop(true);
    t.Deliver(Sealed({1, 0x86, 0x04}));
    // The journal numbers from 1, so the first entry is the refusal, and its code comes from the
    // exception answer's last data byte.
    EXPECT_EQ(t.journal.At(1).code, 4);
}

TEST(EventJournal, PollAnswersAreNoCommands) {
    Rig t;
    // A read request followed by its block answer in poll phase 1 leaves no journal entry.
    t.line.Request(Frame(BuildReadRequest(1, 10, 10)), true);
    t.state.PollPhase = 1;
    t.Deliver(BlockResponse({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(t.Lines().empty());
}

TEST(EventJournal, TheLineAndThePanel) {
    Rig t;
    PanelLine& line = t.line;
    t.events.PanelStarted();
    line.PortOpened("/dev/ttyUSB0, 19200 baud, 8N1");
    line.PollingSwitched(true);
    // Every entry after this advance is stamped 1000.
    t.clock.Advance(1000);
    line.DeviceLost();
    line.PortReopened("/dev/ttyUSB0, 19200 baud, 8N1");
    line.PollingSwitched(false);
    line.PortClosed();
    // The expected lines contain no entry for this failed open.
    line.PortOpenFailed("no such device");
    t.events.PanelEnded();
    EXPECT_EQ(t.Lines(), (std::vector<std::string>{
                             "0 panel_started",
                             "0 port_opened \"/dev/ttyUSB0, 19200 baud, 8N1\"",
                             "0 polling_on",
                             "1000 device_lost",
                             "1000 port_reopened \"/dev/ttyUSB0, 19200 baud, 8N1\"",
                             "1000 polling_off",
                             "1000 port_closed",
                             "1000 panel_ended",
                         }));
}
