// The panel against the simulated controller, driven the way an operator drives it,
// with the window's own timers running.
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "protocol_state.h"
#include "register_image.h"
#include "sim_process.h"
#include "tform1.h"

namespace {

constexpr int kCycleMs = 3000; // three blocks, one a second

} // namespace

// The fixture types the simulator's path, opens the port and turns polling on. While polling, it
// records which block each Timer1 tick asks for.
class PanelSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sim.devicePath().isEmpty());
        form = std::make_unique<TForm1>(state, image);
        form->show();
        // Collects state.PollPhase at each tick while CheckBox2 is checked, so a test can check
        // the order in which blocks are asked.
        QObject::connect(&form->Timer1, &QTimer::timeout, [this] {
            if (form->CheckBox2->isChecked()) {
                phasesAsked.push_back(state.PollPhase);
            }
        });
        form->ComboBox4->clearEditText();
        QTest::keyClicks(form->ComboBox4->lineEdit(), sim.devicePath());
        QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
        ASSERT_TRUE(form->Comm1.isOpen());
        QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
        ASSERT_TRUE(form->CheckBox2->isChecked());
    }

    bool WaitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }
    bool LinkLampLit() const { return form->Image14->isVisible(); }
    // Block 1 covers registers 10-19 and block 2 covers 20-29, so registers 15 and 23 together
    // show that both blocks have been stored.
    bool FullImage() const { return image[15] == 3800 && image[23] > 2000; }

    SimProcess sim;
    ProtocolState state;
    RegisterImage image;
    std::unique_ptr<TForm1> form;
    std::vector<int> phasesAsked;
};

TEST_F(PanelSimTest, BlocksArriveInTurnOneRequestASecond) {
    QElapsedTimer clock;
    clock.start();
    // The test waits for Memo12 to read "1", the point by which a full cycle of blocks has been
    // answered.
    ASSERT_TRUE(WaitFor([&] { return form->Memo12->text() == "1"; }, 2 * kCycleMs));
    // Each tick asks the next block in turn: 0, then 1, then 2.
    EXPECT_EQ(phasesAsked, (std::vector<int>{0, 1, 2}));
    // Three ticks a second apart span two intervals. 1800 ms leaves margin for timer slack.
    EXPECT_GE(clock.elapsed(), 1800) << "three requests take two tick intervals at least";
    EXPECT_TRUE(FullImage());
    EXPECT_TRUE(LinkLampLit());
    // The displays take a moment to follow the image; 600 ms gives them that time.
    QTest::qWait(600);
    // The display shows register 23 divided by ten, with one decimal.
    EXPECT_EQ(form->iAnalogDisplay4->text(), QString::number(image[23] / 10.0, 'f', 1));
    EXPECT_EQ(form->iLinearGauge1->positionMax(), 380.0);
}

TEST_F(PanelSimTest, NothingIsStoredFromBadAnswersAndPollingResumes) {
    ASSERT_TRUE(WaitFor([&] { return FullImage(); }, 2 * kCycleMs));
    const char* const faults[] = {"bad-crc", "exception", "split", "silent"};
    // Each fault gets a fresh marker in register 15, so a stored marker would show which fault let
    // a bad answer through.
    std::uint16_t marker = 1000;
    for (const char* fault : faults) {
        sim.command(QString("fault ") + fault);
        sim.command(QString("set 15 %1").arg(++marker));
        QTest::qWait(kCycleMs + 500);
        // Register 15 keeps the last good value, so no bad answer was stored under any fault.
        EXPECT_EQ(image[15], 3800) << fault;
        EXPECT_FALSE(LinkLampLit()) << fault;
        EXPECT_TRUE(form->Comm1.isOpen()) << fault;
    }
    sim.command("fault none");
    // Once the fault is cleared, the last marker set reaches the image within two cycles.
    EXPECT_TRUE(WaitFor([&] { return image[15] == marker; }, 2 * kCycleMs + 500));
    EXPECT_TRUE(WaitFor([&] { return LinkLampLit(); }, 1500));
}

TEST_F(PanelSimTest, NoisyLineStillDeliversValues) {
    ASSERT_TRUE(WaitFor([&] { return FullImage(); }, 2 * kCycleMs));
    sim.command("fault noise");
    sim.command("set 15 1111");
    // Noise delays good answers but does not stop them: the new value arrives within three cycles.
    EXPECT_TRUE(WaitFor([&] { return image[15] == 1111; }, 3 * kCycleMs));
}

// Answers that come after the next request are still taken: polling goes on and
// cycles complete, although a late answer is stored as the block then due.
TEST_F(PanelSimTest, SlowControllerKeepsPollingAlive) {
    ASSERT_TRUE(WaitFor([&] { return form->Memo12->text() == "1"; }, 2 * kCycleMs));
    // Under slow answers Memo12 must still move on from "1" to "3".
    sim.command("fault slow");
    EXPECT_TRUE(WaitFor([&] { return form->Memo12->text() == "3"; }, 4 * kCycleMs));
    EXPECT_TRUE(form->Comm1.isOpen());
}

// A controller that vanishes for good: the panel waits for it, quietly, with the
// port lamp and the link lamp dark.
TEST_F(PanelSimTest, VanishingDeviceIsWaitedFor) {
    ASSERT_TRUE(WaitFor([&] { return LinkLampLit(); }, 2 * kCycleMs));
    sim.command("vanish");
    // The port must close once the device is gone.
    EXPECT_TRUE(WaitFor([&] { return !form->Comm1.isOpen(); }, 2000));
    EXPECT_FALSE(form->Image20->isVisible());
    EXPECT_FALSE(LinkLampLit());
    // A further 1.5 s with the port still closed shows it is not reopened while the device stays
    // away.
    QTest::qWait(1500);
    EXPECT_FALSE(form->Comm1.isOpen());
    EXPECT_EQ(form->BitBtn7->text(), QString::fromUtf8("关闭串口"));
}

TEST_F(PanelSimTest, SwitchAndKnobDriveTheController) {
    // Each click is checked against the caption shown afterwards, not against the click alone. The
    // test waits up to two cycles plus 500 ms for the new caption after each click.
    ASSERT_TRUE(WaitFor([&] { return form->iSwitchLed1->caption() == "RUN"; }, 2 * kCycleMs));
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
    EXPECT_TRUE(
        WaitFor([&] { return form->iSwitchLed1->caption() == "STOP"; }, 2 * kCycleMs + 500));
    // Each caption has its own colour: green with STOP, red with RUN.
    EXPECT_EQ(form->iSwitchLed1->activeColor(), QColor(0, 255, 0));
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return form->iSwitchLed1->caption() == "RUN"; }, 2 * kCycleMs + 500));
    EXPECT_EQ(form->iSwitchLed1->activeColor(), QColor(255, 0, 0));

    // Straight up from the centre is the middle of the knob's range.
    const QPoint top(form->iKnob1->width() / 2, 12);
    // A press and release at one point, with no drag, sets the knob's position.
    QTest::mousePress(form->iKnob1, Qt::LeftButton, {}, top);
    QTest::mouseRelease(form->iKnob1, Qt::LeftButton, {}, top);
    ASSERT_DOUBLE_EQ(form->iKnob1->position(), 5000.0);
    // The knob's value must come back from the controller in a later poll, shown as 50.00.
    EXPECT_TRUE(WaitFor([&] { return form->iAnalogOutput2->displayText() == "50.00"; },
                        2 * kCycleMs + 500));
}
