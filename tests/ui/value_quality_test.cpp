// The quality of each value on the designed window: which instruments look stale when a
// block stops answering, and what their tooltips say.
#include <QHelpEvent>
#include <QToolTip>
#include <ctime>
#include <set>

#include "answer_fixture.h"
#include "quality_text.h"

namespace {

// Every instrument that shows a register, with the blocks whose registers it shows.
struct Shown {
    const char* name;
    // The blocks whose answers this instrument shows; the gauge shows the voltage from block 2 and
    // its top from block 1.
    std::set<int> blocks;
};
// Shared by the staleness tests and the tooltip tests, so each instrument is checked in every
// case.
const Shown kInstruments[] = {
    {"iAnalogOutput2", {0}},   {"iSwitchLed1", {0}},     {"iAnalogOutput3", {1}},
    {"iLedBar1", {1}},         {"iAnalogOutput4", {1}},  {"iLedBar2", {1}},
    {"iThermometer1", {1}},    {"iAnalogOutput1", {1}},  {"iLedRound1", {1}},
    {"iLedRound2", {1}},       {"iLedRound3", {1}},      {"iLedRound4", {1}},
    {"iLedRound5", {1}},       {"iLedRound6", {1}},      {"iLedRound7", {1}},
    {"iLedRound8", {1}},       {"iLedRound9", {1}},      {"iAnalogDisplay1", {2}},
    {"iAnalogDisplay2", {2}},  {"iAnalogDisplay3", {2}}, {"iAnalogDisplay4", {2}},
    {"iLinearGauge1", {1, 2}},
};

// Sends a tooltip help event to the widget's centre directly, reads the text shown and hides it
// again, so the next call starts with no tooltip showing.
QString TipOf(QWidget* widget) {
    const QPoint pos = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    const QString text = QToolTip::text();
    QToolTip::hideText();
    return text;
}

} // namespace

class ValueQualityTest : public AnswerTest {
protected:
    QWidget* Widget(const char* name) const { return form->findChild<QWidget*>(name); }
    // Reads the dynamic "Stale" property the window sets on each instrument.
    bool Stale(const char* name) const { return Widget(name)->property("Stale").toBool(); }
    // Builds the expected wording with the same function and clock as the window, so no wall time
    // is written into the test.
    QString When(PanelTime time) {
        return QualityText::When(time, form->clock().Now(), form->clock());
    }
};

// Each block takes its turn answering 6500 ms ago while the others answered 500 ms ago; an
// instrument must look stale only when its set holds that block.
TEST_F(ValueQualityTest, AnInstrumentLooksStaleExactlyWhileABlockItShowsIsStale) {
    for (int staleBlock = 0; staleBlock < kBlockCount; ++staleBlock) {
        for (std::uint8_t block = 0; block < kBlockCount; ++block) {
            AnswerAt(block, Ago(block == staleBlock ? 6500 : 500));
        }
        form->Timer2Timer();
        for (const Shown& s : kInstruments) {
            EXPECT_EQ(Stale(s.name), s.blocks.count(staleBlock) == 1)
                << s.name << " with block " << staleBlock << " stale";
        }
    }
}

// Before the first answer nothing is stale: the window shows the design's zeros.
TEST_F(ValueQualityTest, PollingOffMarksEveryAnsweredInstrumentUntilItsBlockAnswersAgain) {
    form->Timer2Timer();
    for (const Shown& s : kInstruments) {
        EXPECT_FALSE(Stale(s.name)) << s.name << " before any answer";
    }
    // Polling goes on, every block answers, polling goes off, then one refresh tick follows; every
    // instrument is then stale while still showing its last value.
    form->CheckBox2->click();
    AnswerAll();
    form->Timer2Timer();
    const QString temperature = form->iAnalogOutput1->displayText();
    form->CheckBox2->click();
    form->Timer2Timer();
    for (const Shown& s : kInstruments) {
        EXPECT_TRUE(Stale(s.name)) << s.name << " with polling off";
    }
    EXPECT_EQ(form->iAnalogOutput1->displayText(), temperature) << "the last value stays";

    // With polling back on and only block 2 answering, the block 2 displays recover, while the
    // gauge (which also needs block 1) and the block 0 setpoint stay stale.
    form->CheckBox2->click();
    form->Timer2Timer();
    EXPECT_TRUE(Stale("iAnalogDisplay1")) << "stale until its block answers";
    Answer(2, kBlocks[2]);
    form->Timer2Timer();
    EXPECT_FALSE(Stale("iAnalogDisplay1"));
    EXPECT_TRUE(Stale("iLinearGauge1")) << "its top still comes from block 1";
    EXPECT_TRUE(Stale("iAnalogOutput2"));
}

TEST_F(ValueQualityTest, EveryInstrumentSaysNoAnswerYetBeforeTheFirst) {
    for (const Shown& s : kInstruments) {
        EXPECT_TRUE(TipOf(Widget(s.name)).endsWith("No answer yet")) << s.name;
    }
    // A tip has a name line, a register line with its block and a status line; the gauge joins two
    // such sections with a blank line.
    EXPECT_EQ(TipOf(form->iAnalogOutput1), "Temperature\nRegister 12 (block 1)\nNo answer yet");
    EXPECT_EQ(TipOf(form->iLedRound5),
              "Alarm TEMP MAX\nRegister 13, bit 4 (block 1)\nNo answer yet");
    EXPECT_EQ(TipOf(form->iLinearGauge1), "Voltage\nRegister 23 (block 2)\nNo answer yet\n\n"
                                          "Gauge top\nRegister 15 (block 1)\nNo answer yet");
}

// Ages stand halfway between two whole seconds, so the moment of the hover does not
// change what is read.
TEST_F(ValueQualityTest, TooltipsSayTheValueTheRegisterAndWhenItsBlockLastAnswered) {
    // Block 1 at 130.5 s reads as stale, while blocks 0 and 2 at a few seconds read as good, so
    // both status wordings appear in one window.
    const PanelTime block0 = Ago(2500);
    const PanelTime block1 = Ago(130'500);
    const PanelTime block2 = Ago(4500);
    AnswerAt(0, block0);
    AnswerAt(1, block1);
    AnswerAt(2, block2);
    const struct {
        QWidget* widget;
        QString tip;
    } cases[] = {
        {form->iAnalogOutput1,
         "Temperature: 55 °C\nRegister 12 (block 1)\nStale: last good answer " + When(block1)},
        {form->iLedBar2,
         "Output: 78.9 %\nRegister 11 (block 1)\nStale: last good answer " + When(block1)},
        {form->iLedRound5, "Alarm TEMP MAX: on\nRegister 13, bit 4 (block 1)\nStale: last good "
                           "answer " +
                               When(block1)},
        {form->iLedRound2,
         "Alarm R: off\nRegister 13, bit 1 (block 1)\nStale: last good answer " + When(block1)},
        {form->iSwitchLed1,
         "Run/stop: running\nRegister 3, bit 0 (block 0)\nLast good answer " + When(block0)},
        {form->iAnalogOutput2,
         "Setpoint: 43.21 %\nRegister 0 (block 0)\nLast good answer " + When(block0)},
        {form->iAnalogDisplay3,
         "Current T: 12.5 A\nRegister 22 (block 2)\nLast good answer " + When(block2)},
        {form->iLinearGauge1,
         "Voltage: 230.1 V\nRegister 23 (block 2)\nLast good answer " + When(block2) +
             "\n\nGauge top: 380.0 V\nRegister 15 (block 1)\nStale: last good answer " +
             When(block1)},
    };
    // 130 500 ms gives "2 min 10 s", as in the Age table below.
    EXPECT_TRUE(When(block1).endsWith(", 2 min 10 s ago")) << When(block1).toStdString();
    for (const auto& c : cases) {
        EXPECT_EQ(TipOf(c.widget), c.tip) << c.widget->objectName().toStdString();
    }
}

// Wall times read in UTC, whatever the machine's zone.
class QualityTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The caller's zone is saved, and tzset makes the C library read the new TZ; TearDown
        // restores the old value, or unsets TZ if there was none.
        hadZone_ = qEnvironmentVariableIsSet("TZ");
        zone_ = qgetenv("TZ");
        qputenv("TZ", "UTC");
        tzset();
    }
    void TearDown() override {
        if (hadZone_) {
            qputenv("TZ", zone_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    QByteArray zone_;
};

// Ages round down and show the two largest units: negative ages count as 0 s, 999 ms as 0 s, and
// 130 500 ms as 2 min 10 s.
TEST_F(QualityTextTest, AgesInWholeUnitsTwoAtMost) {
    const struct {
        std::int64_t ms;
        const char* text;
    } ages[] = {
        {-5, "0 s"},
        {0, "0 s"},
        {999, "0 s"},
        {59'999, "59 s"},
        {60'000, "1 min 0 s"},
        {130'500, "2 min 10 s"},
        {3'599'999, "59 min 59 s"},
        {3'600'000, "1 h 0 min"},
        {86'399'999, "23 h 59 min"},
        {86'400'000, "1 d 0 h"},
        {3 * 86'400'000 + 7'200'000, "3 d 2 h"},
    };
    for (const auto& a : ages) {
        EXPECT_EQ(QualityText::Age(std::chrono::milliseconds(a.ms)), a.text) << a.ms;
    }
}

TEST_F(QualityTextTest, WallTimeWithItsDateOnlyWhenNotToday) {
    const std::int64_t at = 1'796'990'584'000; // 2026-12-11 12:03:04 UTC
    // The first argument is the moment and the second is now. Twelve hours on, now falls on the
    // next UTC day, so the date is added.
    EXPECT_EQ(QualityText::WallTime(at, at + 130'000), "12:03:04");
    EXPECT_EQ(QualityText::WallTime(at, at + 12 * 3'600'000), "2026-12-11 12:03:04");
}
