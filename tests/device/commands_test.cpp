/*
 * Checks the run/stop and setpoint command builders and the write time-out step against a
 * ProtocolState. Each builder records an outstanding write in WritePending, WriteRegister and
 * WriteValue, and returns whether to send it and, for run/stop, a code text. WriteTimeoutStep is
 * then called once per tick and drops the outstanding write at the fourth tick. Each case builds a
 * fresh state so no tick count carries over, except in the last test, which carries one over on
 * purpose.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands.h"

// Only the exact captions "STOP" (value 1, code "1111") and "RUN" (value 0, code "3333") make a
// command on register 3. Lowercase, a trailing space or an empty caption leave the state untouched
// and give no code. With communication off, the write is still outstanding but not sent.
TEST(RunStopCommand, CaptionDecidesRegisterValueAndCode) {
    const struct {
        std::string caption;
        bool communicationOn;
        bool outstanding;
        std::uint16_t value;
        bool send;
        std::optional<std::string> code;
    } cases[] = {
        {"STOP", true, true, 1, true, "1111"},
        {"RUN", true, true, 0, true, "3333"},
        {"RUN", false, true, 0, false, "3333"},
        {"STOP", false, true, 1, false, "1111"},
        {"stop", true, false, 0xBEEF, false, std::nullopt},
        {"STOP ", true, false, 0xBEEF, false, std::nullopt},
        {"", true, false, 0xBEEF, false, std::nullopt},
    };
    for (const auto& c : cases) {
        ProtocolState state;
        // Register 9 and value 0xBEEF are preset so that an unknown caption can be seen to leave
        // them as they were.
        state.WriteRegister = 9;
        state.WriteValue = 0xBEEF;
        const CommandResult result = RunStopCommand(state, c.caption, c.communicationOn, 1);
        EXPECT_EQ(state.WritePending, c.outstanding ? 1 : 0) << c.caption;
        EXPECT_EQ(state.WriteRegister, c.outstanding ? 3 : 9) << c.caption;
        EXPECT_EQ(state.WriteValue, c.value) << c.caption;
        EXPECT_EQ(result.send, c.send) << c.caption;
        EXPECT_EQ(result.codeText, c.code) << c.caption;
    }
}

// Ties round to even: 0.5→0, 1.5→2, 1234.5→1234, 1235.5→1236. Only the low 16 bits are kept, so
// 65536→0, 65537.2→65537→1 and -1→0xFFFF. The setpoint always goes to register 0.
TEST(SetpointCommand, PositionRoundedHalfToEvenInLow16Bits) {
    const struct {
        double position;
        std::uint16_t value;
    } cases[] = {
        {10000, 0x2710}, {0.4, 0},        {0.5, 0},   {1.5, 2},     {1234.5, 1234},
        {1235.5, 1236},  {9999.6, 10000}, {65536, 0}, {65537.2, 1}, {-1, 0xFFFF},
    };
    for (const auto& c : cases) {
        ProtocolState state;
        const CommandResult result = SetpointCommand(state, c.position, true, 1);
        EXPECT_EQ(state.WriteValue, c.value) << c.position;
        EXPECT_EQ(state.WriteRegister, 0) << c.position;
        EXPECT_EQ(state.WritePending, 1) << c.position;
        EXPECT_TRUE(result.send);
        EXPECT_FALSE(result.codeText);
    }
}

// With communication off, the setpoint is still marked outstanding with its value, but it is not
// sent.
TEST(SetpointCommand, CommunicationOffStillOutstandingButNotSent) {
    ProtocolState state;
    EXPECT_FALSE(SetpointCommand(state, 5000, false, 1).send);
    EXPECT_EQ(state.WritePending, 1);
    EXPECT_EQ(state.WriteValue, 5000);
}

// A write to the broadcast address would be obeyed by every controller on the bus and
// echoed by none: it is never sent, but it is outstanding like any other command.
TEST(Commands, NeverSentToTheBroadcastAddress) {
    // Address 0 is never sent whether communication is on or off. Any other address, 255 included,
    // is sent only when communication is on.
    const struct {
        std::uint8_t address;
        bool communicationOn;
        bool send;
    } cases[] = {
        {0, true, false}, {0, false, false}, {1, true, true}, {255, true, true}, {1, false, false},
    };
    for (const auto& c : cases) {
        const std::string what =
            "address " + std::to_string(c.address) + (c.communicationOn ? ", on" : ", off");
        ProtocolState runStop;
        const CommandResult stop = RunStopCommand(runStop, "STOP", c.communicationOn, c.address);
        EXPECT_EQ(stop.send, c.send) << what;
        EXPECT_EQ(stop.codeText, "1111") << what;
        EXPECT_EQ(runStop.WritePending, 1) << what;
        EXPECT_EQ(runStop.WriteRegister, 3) << what;
        EXPECT_EQ(runStop.WriteValue, 1) << what;

        ProtocolState setpoint;
        EXPECT_EQ(SetpointCommand(setpoint, 4321, c.communicationOn, c.address).send, c.send)
            << what;
        EXPECT_EQ(setpoint.WritePending, 1) << what;
        EXPECT_EQ(setpoint.WriteValue, 4321) << what;
    }
    // An unknown caption gives no code and marks nothing outstanding, even at the broadcast
    // address.
    ProtocolState unknown;
    EXPECT_FALSE(RunStopCommand(unknown, "stop", true, 0).codeText);
    EXPECT_EQ(unknown.WritePending, 0);
}

// A broadcast command that was never sent still waits out the same four ticks as any sent command
// before it is dropped.
TEST(Commands, UnsentBroadcastEndsAtTheFourthTick) {
    ProtocolState state;
    RunStopCommand(state, "RUN", true, kBroadcastAddress);
    for (int tick = 1; tick <= 4; ++tick) {
        WriteTimeoutStep(state);
        EXPECT_EQ(state.WritePending, tick < 4 ? 1 : 0) << tick;
    }
}

// Ticks 1 to 3 return false and count up in WritePendingTicks. The fourth tick returns true and
// clears both the pending flag and the count.
TEST(WriteTimeoutStep, GivesUpAtTheFourthTick) {
    ProtocolState state;
    state.WritePending = 1;
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(WriteTimeoutStep(state)) << tick;
        EXPECT_EQ(state.WritePending, 1) << tick;
        EXPECT_EQ(state.WritePendingTicks, tick);
    }
    EXPECT_TRUE(WriteTimeoutStep(state)) << "the fourth tick reports the give-up";
    EXPECT_EQ(state.WritePending, 0);
    EXPECT_EQ(state.WritePendingTicks, 0);
}

// Two ticks leave the count at 2. Clearing WritePending by hand does not reset it, so the next
// command inherits 2 and is given up after two more ticks, at a total of 4. A tick with nothing
// outstanding returns false and resets the count to 0.
TEST(WriteTimeoutStep, IdleTickResetsCountAndInheritedCountShortensTheWait) {
    ProtocolState state;
    state.WritePending = 1;
    WriteTimeoutStep(state);
    WriteTimeoutStep(state);
    state.WritePending = 0; // echo arrives: the count stays
    RunStopCommand(state, "STOP", false, 1);
    WriteTimeoutStep(state);
    WriteTimeoutStep(state);
    EXPECT_EQ(state.WritePending, 0) << "two inherited ticks leave two before the give-up";

    state.WritePendingTicks = 2;
    EXPECT_FALSE(WriteTimeoutStep(state)) << "nothing outstanding, nothing given up";
    EXPECT_EQ(state.WritePendingTicks, 0);
}
