/*
 * Checks the window as the fixture builds it: the designed texts, which of each pair of lamp
 * images is visible, instrument positions, combo box contents and the serial component's closed
 * state. A second test checks places and fonts, then builds its own TForm1 to see the timers as
 * the constructor starts them. The last two tests check that clicking the communication box
 * neither restarts the poll timer nor lets held timers tick.
 */
#include <QLabel>
#include <QSignalSpy>

#include "window_fixture.h"

// Each row pairs a text the window shows with its expected value, and "what" names the failing
// row.
TEST_F(WindowTest, StartState) {
    const struct {
        const char* what;
        QString shown;
        QString expected;
    } texts[] = {
        {"window caption", form->windowTitle(), "QV_Modbus RTU"},
        {"banner", form->Label1->text(), QString::fromUtf8("M7_三相控制界面  ")},
        {"port button", form->BitBtn7->text(), QString::fromUtf8("打开串口")},
        {"communication box", form->CheckBox2->text(), QString::fromUtf8("通讯")},
        {"slave address", form->ComboBox1->currentText(), "1"},
        {"port", form->ComboBox4->currentText(), "COM4"},
        {"baud rate", form->ComboBox5->currentText(), "19200"},
        {"format", form->ComboBox6->currentText(), "8_N_2"},
        {"switch caption", form->iSwitchLed1->caption(), "STOP"},
        {"setpoint field", form->iAnalogOutput2->displayText(), "0.00"},
        {"input quantity", form->iAnalogOutput3->displayText(), "0.0"},
        {"output quantity", form->iAnalogOutput4->displayText(), "0.0"},
        {"temperature", form->iAnalogOutput1->displayText(), "0'C"},
        {"current R", form->iAnalogDisplay1->text(), "0.0"},
        {"current S", form->iAnalogDisplay2->text(), "0.0"},
        {"current T", form->iAnalogDisplay3->text(), "0.0"},
        {"voltage", form->iAnalogDisplay4->text(), "0.0"},
        {"cycle counter", form->Memo12->text(), "0"},
        {"command code", form->Memo13->text(), "0"},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(t.shown, t.expected) << t.what;
    }

    // Each lit image shares its place with an unlit one (Image14 with Image7, Image20 with
    // Image9), and only the unlit one shows at start.
    EXPECT_FALSE(form->Image14->isVisible()) << "link lamp unlit";
    EXPECT_TRUE(form->Image7->isVisible());
    EXPECT_FALSE(form->Image20->isVisible()) << "port lamp unlit";
    EXPECT_TRUE(form->Image9->isVisible());
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_FALSE(form->iSwitchLed1->active());
    EXPECT_EQ(form->iKnob1->position(), 0.0);
    EXPECT_EQ(form->iKnob1->positionMax(), 10000.0);
    EXPECT_EQ(form->iThermometer1->position(), 25.0);
    EXPECT_EQ(form->iLedBar1->litSegments(), 0);
    EXPECT_EQ(form->iLedBar2->litSegments(), 0);
    EXPECT_EQ(form->iLinearGauge1->positionMax(), 380.0);
    // The slave address box holds 255 entries, the last being "255".
    EXPECT_EQ(form->ComboBox1->count(), 255);
    EXPECT_EQ(form->ComboBox1->itemText(254), "255");
    // At start the port box holds only the nine design names, with no present devices added.
    EXPECT_EQ(form->ComboBox4->count(), 9);
    EXPECT_EQ(form->ComboBox6->itemText(2), "8_O_1");
    EXPECT_FALSE(form->Comm1.isOpen());
    EXPECT_EQ(form->Comm1.commName(), "COM4");
    EXPECT_EQ(form->Comm1.baudRate(), 19200u);
}

TEST_F(WindowTest, PlacesAndTimers) {
    EXPECT_EQ(form->pos(), QPoint(221, 101));
    EXPECT_EQ(form->Panel2->geometry(), QRect(0, 0, 801, 521));
    // Panel2's origin lies 24 pixels down, which is the height of Label1 above it.
    EXPECT_EQ(form->Panel2->mapTo(form.get(), QPoint(0, 0)), QPoint(0, 24));
    EXPECT_EQ(form->Label1->height(), 24);
    EXPECT_EQ(form->iKnob1->geometry(), QRect(88, 16, 150, 150));
    EXPECT_EQ(form->iLinearGauge1->geometry(), QRect(712, 360, 60, 96));
    EXPECT_EQ(form->Memo13->geometry(), QRect(608, 487, 73, 27));
    EXPECT_EQ(form->Image14->geometry(), form->Image7->geometry());
    EXPECT_EQ(form->Image20->geometry(), form->Image9->geometry());
    EXPECT_EQ(form->Label9->font().pixelSize(), 19);
    EXPECT_EQ(form->Memo12->font().pixelSize(), 19);
    EXPECT_TRUE(form->Memo12->font().bold());

    // The fixture's form has its timers held, so a separate window with its own state and image
    // shows them as the constructor leaves them: Timer1 every 1000 ms as a precise timer, and
    // Timer2 every 500 ms.
    ProtocolState freshState;
    RegisterImage freshImage;
    TForm1 running(freshState, freshImage);
    EXPECT_TRUE(running.Timer1.isActive());
    EXPECT_EQ(running.Timer1.interval(), 1000);
    EXPECT_EQ(running.Timer1.timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(running.Timer2.isActive());
    EXPECT_EQ(running.Timer2.interval(), 500);
}

TEST_F(WindowTest, CommunicationBoxDoesNotRestartThePollTimer) {
    ReleasePollTimer();
    form->Timer1.start();
    // If the click restarted the timer, the remaining time would jump back towards 1000 ms.
    // Requiring at least 100 ms less than before leaves slack on the 200 ms wait.
    const int before = form->Timer1.remainingTime();
    QTest::qWait(200);
    form->CheckBox2->click();
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_LT(form->Timer1.remainingTime(), before - 100);
}

// The fixture's promise: only the test's own ticks run, whatever it clicks.
TEST_F(WindowTest, HeldTimersStayHeldThroughCommunicationClicks) {
    QSignalSpy pollTicks(&form->Timer1, &QTimer::timeout);
    QSignalSpy refreshTicks(&form->Timer2, &QTimer::timeout);
    form->CheckBox2->click();
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_FALSE(form->Timer2.isActive());
    // The wait is longer than one poll interval (1000 ms) and two refresh intervals (500 ms), so
    // any timer that was running would have fired.
    QTest::qWait(1200);
    EXPECT_EQ(pollTicks.count(), 0);
    EXPECT_EQ(refreshTicks.count(), 0);
}
