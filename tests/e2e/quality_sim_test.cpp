// The stale look against the simulated controller, with the window's own timers: silence
// turns the instruments stale once their block's last answer is 6 s old, and answers
// bring the healthy look back.
#include <QTest>
#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>

#include "protocol_state.h"
#include "register_image.h"
#include "sim_process.h"
#include "tform1.h"

namespace {

using Ms = std::chrono::milliseconds;

constexpr Ms kCycle{kPollCycleMs};
constexpr Ms kFresh{6000}; // two poll cycles
// The refresh tick that shows a change, and the answer's own time on the line.
constexpr Ms kShowing{500 + 300};

Ms Since(PanelTime from, PanelTime to) {
    return std::chrono::duration_cast<Ms>(to - from);
}

} // namespace

class QualitySimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sim.devicePath().isEmpty());
        form = std::make_unique<TForm1>(state, image);
        form->show();
        form->ComboBox4->setEditText(sim.devicePath());
        form->BitBtn7->click();
        ASSERT_TRUE(form->Comm1.isOpen());
        form->CheckBox2->click();
    }

    // One instrument of each block stands for the block; the gauge reads two.
    bool Stale(std::uint8_t block) const {
        const QWidget* const shown[kBlockCount] = {form->iAnalogOutput2, form->iAnalogOutput1,
                                                   form->iAnalogDisplay1};
        return shown[block]->property("Stale").toBool();
    }
    bool AllGood() const {
        for (std::uint8_t block = 0; block < kBlockCount; ++block) {
            if (!form->quality().LastGood(block) || Stale(block)) {
                return false;
            }
        }
        return !form->iLinearGauge1->stale();
    }

    SimProcess sim;
    ProtocolState state;
    RegisterImage image;
    std::unique_ptr<TForm1> form;
};

TEST_F(QualitySimTest, SilenceTurnsInstrumentsStaleAfterSixSecondsAndAnswersBringThemBack) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllGood(); }, 2 * kCycle.count() + 1000));

    sim.command("fault silent");
    // For each block: how old its last answer was when its instruments turned stale.
    std::array<std::optional<Ms>, kBlockCount> staleAt{};
    const auto allStale = [&] {
        const PanelTime now = form->clock().Now();
        for (std::uint8_t block = 0; block < kBlockCount; ++block) {
            if (!staleAt[block] && Stale(block)) {
                staleAt[block] = Since(*form->quality().LastGood(block), now);
            }
        }
        return staleAt[0] && staleAt[1] && staleAt[2];
    };
    ASSERT_TRUE(QTest::qWaitFor(allStale, (kFresh + 2 * kCycle).count()));
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        std::cout << "block " << int{block} << " stale at an age of " << staleAt[block]->count()
                  << " ms\n";
        EXPECT_GT(*staleAt[block], kFresh) << "block " << int{block} << " stale too soon";
        EXPECT_LE(*staleAt[block], kFresh + kCycle) << "block " << int{block} << " stale too late";
    }
    EXPECT_TRUE(form->iLinearGauge1->stale());
    EXPECT_TRUE(form->iLedRound1->stale());
    EXPECT_TRUE(form->iSwitchLed1->stale());

    sim.command("fault none");
    const PanelTime resumed = form->clock().Now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllGood(); }, (kCycle + kShowing).count()));
    std::cout << "healthy again " << Since(resumed, form->clock().Now()).count()
              << " ms after the silence ended\n";
}
