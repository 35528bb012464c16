// The designed window's part: it feeds the samples and opens the trend window.
#include <QAction>
#include <gtest/gtest.h>

#include "block_response.h"
#include "pty_pair.h"
#include "trends_window.h"
#include "window_fixture.h"

namespace {

// Ten registers of a block 1 answer; a sample keeps only the first four of them, as
// EveryGoodAnswerAndNothingElseAddsASample checks.
const Registers10 kBlock1{101, 102, 30, 0x0101, 14, 3800, 0, 0, 0, 0};

} // namespace

class PanelTrendsTest : public WindowTest {
protected:
    // Sets the poll phase, then hands the bytes to the form's receive handler as though Comm1 had
    // read them from the line.
    void Deliver(std::uint8_t phase, const std::vector<std::uint8_t>& bytes) {
        state.PollPhase = phase;
        form->Comm1ReceiveData(&form->Comm1, bytes.data(), static_cast<quint16>(bytes.size()));
    }

    // The samples the form keeps for block 1, which every test here feeds.
    const TrendBlockRing& Block1() const { return form->trendSamples().Block(1); }
};

// Triggering twice makes a single window, and it is made only on the first trigger. After the
// window is closed, a further trigger shows the same object again instead of making a new one.
TEST_F(PanelTrendsTest, TrendsOpensFromTheContextMenuOnce) {
    // The menu's entry after the diagnostics; more windows follow it.
    const QList<QAction*> actions = form->actions();
    ASSERT_GE(actions.size(), 2);
    QAction* trends = actions[1];
    EXPECT_EQ(form->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(trends->text(), QString::fromUtf8("Trends…"));
    EXPECT_EQ(trends->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(trends->isShortcutVisibleInContextMenu());
    EXPECT_TRUE(form->findChildren<TrendsWindow*>().isEmpty()) << "made when first asked for";
    trends->trigger();
    trends->trigger();
    const QList<TrendsWindow*> windows = form->findChildren<TrendsWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(windows[0]->isWindow());
    EXPECT_FALSE(windows[0]->isModal());
    windows[0]->close();
    trends->trigger();
    // The same pointer list shows that closing kept the window.
    EXPECT_EQ(form->findChildren<TrendsWindow*>(), windows);
    EXPECT_TRUE(windows[0]->isVisible());
}

// Of three deliveries only the first counts. A flipped bit in byte 4 spoils the second, and with
// WritePending set the third is taken as an echo.
TEST_F(PanelTrendsTest, EveryGoodAnswerAndNothingElseAddsASample) {
    Deliver(1, BlockResponse(kBlock1));
    std::vector<std::uint8_t> corrupted = BlockResponse(kBlock1);
    corrupted[4] ^= 1;
    Deliver(1, corrupted);
    state.WritePending = 1;
    Deliver(1, BlockResponse(kBlock1)); // taken as a command's echo
    ASSERT_EQ(Block1().size(), 1U);
    const TrendSample sample = Block1()[0];
    EXPECT_EQ(std::vector<std::uint16_t>(sample.registers.begin(), sample.registers.end()),
              (std::vector<std::uint16_t>{101, 102, 30, 0x0101}));
    // The sample's time is steady time; mapped through the form's clock it must fall within five
    // seconds of now.
    EXPECT_NEAR(static_cast<double>(form->clock().WallMs(FromSteadyMs(sample.timeMs))),
                static_cast<double>(QDateTime::currentMSecsSinceEpoch()), 5000.0);
    EXPECT_EQ(form->trendSamples().Block(0).size(), 0U);
    EXPECT_EQ(form->trendSamples().Block(2).size(), 0U);
}

// CheckBox2 is clicked on, then off, between three good answers. Only the answer after switching
// off starts a new segment of the line.
TEST_F(PanelTrendsTest, SwitchingCommunicationOffBreaksTheLines) {
    Deliver(1, BlockResponse(kBlock1));
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    ASSERT_TRUE(form->CheckBox2->isChecked());
    Deliver(1, BlockResponse(kBlock1));
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    ASSERT_FALSE(form->CheckBox2->isChecked());
    Deliver(1, BlockResponse(kBlock1));
    ASSERT_EQ(Block1().size(), 3U);
    EXPECT_FALSE(Block1()[1].startsSegment) << "switching on joins";
    EXPECT_TRUE(Block1()[2].startsSegment) << "switching off breaks";
}

// The pty only gives the port something to open. BitBtn7 opens it, closes it, and opens it again,
// and the first answer after the close starts a new segment.
TEST_F(PanelTrendsTest, ClosingThePortBreaksTheLines) {
    PtyPair line;
    form->ComboBox4->clearEditText();
    QTest::keyClicks(form->ComboBox4->lineEdit(), QString::fromStdString(line.slavePath()));
    form->BitBtn7->click();
    ASSERT_TRUE(form->Comm1.isOpen());
    Deliver(1, BlockResponse(kBlock1));
    Deliver(1, BlockResponse(kBlock1));
    form->BitBtn7->click();
    ASSERT_FALSE(form->Comm1.isOpen());
    form->BitBtn7->click();
    Deliver(1, BlockResponse(kBlock1));
    ASSERT_EQ(Block1().size(), 3U);
    EXPECT_FALSE(Block1()[1].startsSegment);
    EXPECT_TRUE(Block1()[2].startsSegment);
}
