/*
 * Plays the far end of the window's serial line: each test fires the poll tick (Timer1Timer) or
 * refresh tick (Timer2Timer) by hand, reads the request the window puts on the pseudo-terminal,
 * writes back an answer or an echo, and then checks the shared ProtocolState, the register image
 * and the display boxes. Because no timer runs on its own, the order of ticks, answers and
 * commands in each test is exactly the order the window sees.
 */
#include "block_response.h"
#include "line_fixture.h"
#include "wire_frames.h"

namespace {

using Bytes = PtyPair::Bytes;
using std::chrono::milliseconds;

} // namespace

TEST_F(LineTest, PollAndAnswerFillsTheImageBlockByBlock) {
    // Ten registers per block, laid into the image at ten times the block number: blocks[1][3] =
    // 257 lands at image[13] and blocks[2][3] = 2300 at image[23].
    const Registers10 blocks[3] = {{5000, 0, 0, 1, 0, 0, 0, 0, 0, 0},
                                   {100, 200, 65, 257, 0, 3800, 0, 0, 0, 0},
                                   {11, 12, 13, 2300, 0, 0, 0, 0, 0, 0}};
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (std::uint8_t block = 0; block < 3; ++block) {
            form->Timer1Timer();
            EXPECT_EQ(Request(), wire::kReadBlock[block]) << int(block);
            line.write(BlockResponse(blocks[block]));
            EXPECT_TRUE(QTest::qWaitFor([&] { return state.ResponseReceived == 1; }, 1000));
            EXPECT_TRUE(LinkLampLit());
        }
        // Memo12 goes up by one only when block 2 is answered, so after each full pass of three
        // blocks it equals the pass number.
        EXPECT_EQ(form->Memo12->text(), QString::number(cycle + 1));
    }
    EXPECT_EQ(image[0], 5000);
    EXPECT_EQ(image[3], 1);
    EXPECT_EQ(image[13], 257);
    EXPECT_EQ(image[15], 3800);
    EXPECT_EQ(image[23], 2300);

    // A third pass starts at block 0 again; the lamp still shows the previous good answer.
    form->Timer1Timer();
    EXPECT_EQ(Request(), wire::kReadBlock[0]);
    EXPECT_TRUE(LinkLampLit()) << "an answered tick keeps the lamp lit";
    // No answer is written, so the next tick finds the request unanswered, darkens the lamp and
    // repeats block 0 instead of moving on.
    Settle();
    form->Timer1Timer();
    EXPECT_FALSE(LinkLampLit()) << "dark at the first tick after the far end fell silent";
    EXPECT_EQ(Request(), wire::kReadBlock[0]) << "the same block again";
}

TEST_F(LineTest, SplitAnswerFailsAndIsAskedForAgain) {
    form->Timer1Timer();
    Request();
    const Bytes answer = BlockResponse({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The 300 ms gap splits one valid frame in two; neither part is taken as an answer, so the
    // image keeps 0 and block 0 is asked for again.
    line.writeWithGaps(
        {Bytes(answer.begin(), answer.begin() + 10), Bytes(answer.begin() + 10, answer.end())},
        milliseconds(300));
    Settle();
    EXPECT_FALSE(LinkLampLit());
    EXPECT_EQ(image[0], 0);
    form->Timer1Timer();
    EXPECT_EQ(Request(), wire::kReadBlock[0]);
}

TEST_F(LineTest, RunStopCommands) {
    const struct {
        const char* what;
        bool communicationOn;
        QString caption;
        Bytes sent;
        QString code;
    } cases[] = {
        {"STOP with communication on", true, "STOP", wire::kStop, "1111"},
        {"RUN with communication on", true, "RUN", wire::kRun, "3333"},
        {"RUN with communication off", false, "RUN", {}, "3333"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh protocol state, so WritePending and its tick count do not
        // carry over from the last case.
        state = ProtocolState{};
        form->CheckBox2->setChecked(c.communicationOn);
        form->iSwitchLed1->setCaption(c.caption);
        QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
        // With communication off nothing reaches the line, yet the code box and the pending flag
        // are set all the same.
        EXPECT_EQ(line.read(8, milliseconds(c.sent.empty() ? 300 : 1000)), c.sent) << c.what;
        EXPECT_EQ(form->Memo13->text(), c.code) << c.what;
        EXPECT_EQ(state.WritePending, 1) << c.what;
        // The pending command is given up at the fourth refresh tick and not before.
        for (int tick = 1; tick <= 4; ++tick) {
            form->Timer2Timer();
            EXPECT_EQ(state.WritePending, tick < 4 ? 1 : 0) << c.what << " tick " << tick;
        }
    }
}

TEST_F(LineTest, SetpointCommandsSendTheRoundedKnobPosition) {
    const struct {
        double position;
        Bytes sent;
    } cases[] = {{10000, wire::kSetpoint10000},
                 {0.4, wire::kSetpoint0},
                 {1234.5, wire::kSetpoint1234},
                 {1235.5, wire::kSetpoint1236}};
    for (const auto& c : cases) {
        form->iKnob1->setPosition(c.position);
        form->iKnob1Click();
        EXPECT_EQ(line.read(8, milliseconds(1000)), c.sent) << c.position;
        // No run/stop command has been sent yet, so the code box keeps its starting "0".
        EXPECT_EQ(form->Memo13->text(), "0");
    }
}

TEST_F(LineTest, PollingPausesWhileACommandIsOutstanding) {
    form->Timer1Timer();
    Request();
    line.write(BlockResponse({0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ResponseReceived == 1; }, 1000));

    form->iSwitchLed1->setCaption("STOP");
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
    EXPECT_EQ(Request(), wire::kStop);
    // While the STOP command waits for its echo, a poll tick sends nothing and darkens the link
    // lamp.
    form->Timer1Timer();
    EXPECT_FALSE(LinkLampLit());
    EXPECT_TRUE(line.read(8, milliseconds(300)).empty()) << "no poll while the command waits";

    line.write(wire::kStop); // the echo
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.WritePending == 0; }, 1000));
    form->Timer1Timer();
    // Block 0 was answered before the command, so polling picks up at block 1.
    EXPECT_EQ(Request(), wire::kReadBlock[1]) << "resumes with the block that was due";
}

TEST_F(LineTest, TwoCommandsBeforeAnEcho) {
    form->iKnob1->setPosition(100);
    form->iKnob1Click();
    form->iKnob1->setPosition(200);
    form->iKnob1Click();
    Bytes both = wire::kSetpoint100;
    both.insert(both.end(), wire::kSetpoint200.begin(), wire::kSetpoint200.end());
    EXPECT_EQ(line.read(16, milliseconds(1000)), both);
    // Only the latest setpoint is remembered as the value being written.
    EXPECT_EQ(state.WriteValue, 200);
    line.write(wire::kSetpoint100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.WritePending == 0; }, 1000));
    Settle();
    // The first echo already ended the wait, so this second one is read as a poll answer, fails,
    // and leaves the image at 0.
    line.write(wire::kSetpoint200);
    Settle();
    EXPECT_FALSE(LinkLampLit()) << "the second echo fails as an answer";
    EXPECT_EQ(image[0], 0);
}
