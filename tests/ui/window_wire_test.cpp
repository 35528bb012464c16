// What the window puts on the line, and what it counts, as the far end and the operator
// see it: the slave address as typed, the pauses that hold the GUI thread after each
// request, commands that are never broadcast, the echo's effect on the time-out, the two
// counter boxes, and closing the window while polling.
#include <QElapsedTimer>
#include <QLineEdit>
#include <functional>
#include <iostream>

#include "block_response.h"
#include "line_fixture.h"
#include "wire_frames.h"

namespace {

using std::chrono::milliseconds;
using Bytes = PtyPair::Bytes;

} // namespace

// The low 8 bits of the number the text starts with: a wrap, not a clamp.
TEST_F(LineTest, TypedSlaveAddressAsItReachesTheLine) {
    const struct {
        QString typed;
        Bytes sent;
    } cases[] = {
        {"1", wire::kReadBlock[0]},     {"255", wire::kReadBlock0AtFF},
        {"256", wire::kReadBlock0At00}, {"-1", wire::kReadBlock0AtFF},
        {"$10", wire::kReadBlock0At10}, {"0x1F", wire::kReadBlock0At1F},
        {"", wire::kReadBlock0At00},    {"12a", wire::kReadBlock0At0C},
    };
    for (const auto& c : cases) {
        form->ComboBox1->clearEditText();
        QTest::keyClicks(form->ComboBox1->lineEdit(), c.typed);
        ASSERT_EQ(form->ComboBox1->currentText(), c.typed);
        form->Timer1Timer();
        EXPECT_EQ(Request(), c.sent) << c.typed.toStdString();
        EXPECT_TRUE(line.read(1, milliseconds(30)).empty()) << c.typed.toStdString();
    }
}

// The GUI thread is held after each request: lower bounds only, a loaded machine may
// take longer.
TEST_F(LineTest, ThePauseAfterEachRequestHoldsTheGuiThread) {
    QElapsedTimer clock;
    clock.start();
    form->Timer1Timer();
    const qint64 afterRead = clock.nsecsElapsed();
    EXPECT_EQ(Request(), wire::kReadBlock[0]);
    EXPECT_GE(afterRead, 5'000'000) << "after a read request";

    form->iSwitchLed1->setCaption("STOP");
    clock.restart();
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
    const qint64 afterStop = clock.nsecsElapsed();
    EXPECT_EQ(Request(), wire::kStop);
    EXPECT_GE(afterStop, 40'000'000) << "after a run/stop write";

    form->iKnob1->setPosition(100);
    clock.restart();
    form->iKnob1Click();
    const qint64 afterKnob = clock.nsecsElapsed();
    EXPECT_EQ(Request(), wire::kSetpoint100);
    EXPECT_GE(afterKnob, 40'000'000) << "after a setpoint write";
}

// Address 0 is the broadcast: every controller on the bus would obey and none would
// echo. The command is outstanding all the same and ends at the fourth refresh tick.
TEST_F(LineTest, NoCommandIsBroadcast) {
    const struct {
        const char* what;
        QString address;
        std::function<void()> press;
    } cases[] = {
        {"switch, address box emptied", "",
         [&] { QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton); }},
        {"switch, address 256", "256",
         [&] { QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton); }},
        {"knob, address 0", "0", [&] { form->iKnob1Click(); }},
    };
    for (const auto& c : cases) {
        form->ComboBox1->clearEditText();
        QTest::keyClicks(form->ComboBox1->lineEdit(), c.address);
        form->iSwitchLed1->setCaption("STOP");
        c.press();
        EXPECT_TRUE(line.read(1, milliseconds(300)).empty()) << c.what;
        EXPECT_EQ(state.WritePending, 1) << c.what;
        for (int tick = 1; tick <= 4; ++tick) {
            form->Timer1Timer();
            EXPECT_TRUE(line.read(1, milliseconds(20)).empty()) << c.what << ", tick " << tick;
            form->Timer2Timer();
            EXPECT_EQ(state.WritePending, tick < 4 ? 1 : 0) << c.what << ", tick " << tick;
        }
    }
    // Read requests keep going to address 0.
    form->Timer1Timer();
    EXPECT_EQ(Request(), wire::kReadBlock0At00);
}

// An echo ends the wait but keeps the count: a command issued before the next refresh
// tick inherits it, and its time-out comes after fewer ticks.
TEST_F(LineTest, ACommandAfterAnEchoInheritsTheTickCount) {
    form->iSwitchLed1->setCaption("STOP");
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
    EXPECT_EQ(Request(), wire::kStop);
    form->Timer2Timer();
    form->Timer2Timer();
    ASSERT_EQ(state.WritePendingTicks, 2);
    line.write(wire::kStop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.WritePending == 0; }, 1000));
    EXPECT_EQ(state.WritePendingTicks, 2) << "the echo keeps the count";

    form->iKnob1->setPosition(200);
    form->iKnob1Click();
    EXPECT_EQ(Request(), wire::kSetpoint200);
    form->Timer2Timer();
    EXPECT_EQ(state.WritePending, 1) << "third tick";
    form->Timer2Timer();
    EXPECT_EQ(state.WritePending, 0) << "given up at the fourth tick counted since the first";
    EXPECT_EQ(state.WritePendingTicks, 0);
}

// Memo12 counts good block-2 answers only: not blocks 0 and 1, not a bad block-2
// answer, not an echo.
TEST_F(LineTest, CycleCounterCountsBlockTwoAnswersOnly) {
    const Registers10 values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int cycle = 1; cycle <= 2; ++cycle) {
        for (std::uint8_t block = 0; block < 3; ++block) {
            form->Timer1Timer();
            EXPECT_EQ(Request(), wire::kReadBlock[block]);
            line.write(BlockResponse(values));
            ASSERT_TRUE(QTest::qWaitFor([&] { return state.ResponseReceived == 1; }, 1000));
            EXPECT_EQ(form->Memo12->text(), QString::number(block == 2 ? cycle : cycle - 1))
                << "cycle " << cycle << ", block " << int(block);
        }
    }
    form->Timer1Timer(); // block 0
    Request();
    line.write(BlockResponse(values));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ResponseReceived == 1; }, 1000));
    form->Timer1Timer(); // block 1
    Request();
    line.write(BlockResponse(values));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ResponseReceived == 1; }, 1000));
    form->Timer1Timer(); // block 2, answered badly
    Request();
    Bytes bad = BlockResponse(values);
    bad[24] ^= 0xFF;
    line.write(bad);
    Settle();
    EXPECT_EQ(form->Memo12->text(), "2") << "a bad block-2 answer";
    form->iSwitchLed1->setCaption("STOP");
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
    Request();
    line.write(BlockResponse(values)); // taken as the echo while phase 2 is due
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.WritePending == 0; }, 1000));
    EXPECT_EQ(form->Memo12->text(), "2") << "an echo while block 2 is due";
}

// Memo13 shows the code of the last run/stop command, whatever came between.
TEST_F(LineTest, CommandCodeBoxAfterStopAndRun) {
    const struct {
        QString caption;
        Bytes sent;
        QString code;
    } presses[] = {
        {"STOP", wire::kStop, "1111"}, {"RUN", wire::kRun, "3333"}, {"STOP", wire::kStop, "1111"}};
    for (const auto& p : presses) {
        form->iSwitchLed1->setCaption(p.caption);
        QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
        EXPECT_EQ(Request(), p.sent) << p.caption.toStdString();
        EXPECT_EQ(form->Memo13->text(), p.code) << p.caption.toStdString();
        form->iKnob1->setPosition(0);
        form->iKnob1Click();
        EXPECT_EQ(Request(), wire::kSetpoint0);
        EXPECT_EQ(form->Memo13->text(), p.code) << "the knob leaves it";
    }
}

// As the program runs it: the window's own timers poll, the operator closes the window,
// the event loop ends at once without a prompt, and the line stays quiet afterwards.
TEST_F(LineTest, ClosingWhilePollingEndsTheProgramAtOnce) {
    ReleasePollTimer();
    form->Timer1.start();
    form->Timer2.start();
    Bytes polled;
    const bool gotOne = QTest::qWaitFor(
        [&] {
            const Bytes got = line.read(8 - polled.size(), milliseconds(5));
            polled.insert(polled.end(), got.begin(), got.end());
            return polled.size() == 8;
        },
        2500);
    ASSERT_TRUE(gotOne) << "the window's own tick polls";
    ASSERT_EQ(polled, wire::kReadBlock[0]);

    bool timedOut = false;
    QElapsedTimer closing;
    QTimer::singleShot(300, form.get(), [&] {
        closing.start();
        form->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QApplication::quit();
    });
    guard.start(5000);
    QApplication::exec();
    const qint64 took = closing.elapsed();
    guard.stop();
    EXPECT_FALSE(timedOut) << "the event loop did not end";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no prompt";
    std::cout << "close to end of event loop: " << took << " ms\n";
    form.reset(); // main's window goes when main returns

    EXPECT_TRUE(line.read(1, milliseconds(2500)).empty()) << "nothing more goes out";
}
