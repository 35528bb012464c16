// The panel polling the simulated controller, with the alarm window open: an alarm the
// controller raises is listed, acknowledged by the system's user and journalled with its
// duration when it clears; a controller that falls silent raises "Communication lost".
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "alarm_list_model.h"
#include "alarms_window.h"
#include "journal_model.h"
#include "journal_panel.h"
#include "sim_process.h"
#include "system_user.h"
#include "window_fixture.h"

namespace {

// The wait timeouts below are multiples of this cycle, plus slack for a change that just misses a
// poll.
constexpr int kCycleMs = 3000;

class AlarmsSimTest : public ::testing::Test {
protected:
    // Types the simulator's device path into ComboBox4, clicks BitBtn7 and then CheckBox2, and
    // triggers the third action of the panel menu to open the alarm window.
    void SetUp() override {
        ASSERT_FALSE(sim.devicePath().isEmpty());
        form.show();
        form.ComboBox4->clearEditText();
        QTest::keyClicks(form.ComboBox4->lineEdit(), sim.devicePath());
        QTest::mouseClick(form.BitBtn7, Qt::LeftButton);
        QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
        form.findChild<QMenu*>("panelMenu")->actions().at(2)->trigger();
        window = form.findChild<AlarmsWindow*>();
        ASSERT_NE(window, nullptr);
    }

    // Gives -1 for an unlisted alarm; the tests wait on this for a row to appear or vanish.
    int RowOf(const QString& name) const {
        for (int row = 0; row < window->listModel()->rowCount(); ++row) {
            if (window->listModel()->index(row, AlarmListModel::NameColumn).data() == name) {
                return row;
            }
        }
        return -1;
    }

    // An unlisted alarm gives an empty string, so a state comparison fails instead of reading row
    // -1.
    QString StateOf(const QString& name) const {
        const int row = RowOf(name);
        return row < 0
                   ? QString()
                   : window->listModel()->index(row, AlarmListModel::StateColumn).data().toString();
    }

    // The newest journal entry of this alarm and event.
    std::optional<JournalEntry> Latest(AlarmId alarm, JournalEvent event) {
        JournalFilter filter;
        filter.alarm = alarm;
        // The first match is taken as the newest, which relies on Page returning entries from the
        // newest end. Only 100 entries of the alarm are searched.
        for (const JournalEntry& entry : form.journal().Page(filter, UINT64_MAX, 100)) {
            if (entry.event == event) {
                return entry;
            }
        }
        return std::nullopt;
    }

    SimProcess sim;
    ProtocolState state;
    RegisterImage image;
    TForm1 form{state, image};
    AlarmsWindow* window = nullptr;
};

} // namespace

TEST_F(AlarmsSimTest, RaisedSeenAcknowledgedByNameAndClearedWithItsDuration) {
    constexpr AlarmId kS = 2;
    // Mask 0x4 is bit 2, the bit of alarm id 2, which is listed as "S".
    sim.command("alarms 0x4");
    const qint64 raisedAt = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf("S") >= 0; }, 2 * kCycleMs + 500));
    EXPECT_EQ(StateOf("S"), "Active, unacknowledged");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form.iLedRound3->activeColor() == QColor(255, 0, 0); }, 1000))
        << "the lamp as before";

    window->list()->selectRow(RowOf("S"));
    window->acknowledgeButton()->click();
    // Checked without waiting, since the click changes the state at once.
    EXPECT_EQ(StateOf("S"), "Active, acknowledged");
    const std::optional<JournalEntry> acknowledged = Latest(kS, JournalEvent::Acknowledged);
    ASSERT_TRUE(acknowledged);
    EXPECT_EQ(acknowledged->user, SystemUserName().toStdString());
    // The acknowledgement is expected in the journal's first row, with the system user's name.
    EXPECT_EQ(window->journal()->model()->index(0, JournalModel::UserColumn).data(),
              SystemUserName());

    // Keeps S active past a full cycle before it clears, so the duration spans more than one poll.
    QTest::qWait(4000);
    sim.command("alarms 0");
    const qint64 clearedAt = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf("S") < 0; }, 2 * kCycleMs + 500));
    const std::optional<JournalEntry> raised = Latest(kS, JournalEvent::Raised);
    const std::optional<JournalEntry> cleared = Latest(kS, JournalEvent::Cleared);
    ASSERT_TRUE(raised && cleared);
    EXPECT_EQ(cleared->state, AlarmState::Normal);
    // Both times are those of the answers that showed the change (each rounded to the ms).
    ASSERT_TRUE(cleared->durationMs);
    // The duration must match the two journal times to within rounding. It is also compared with
    // the wall times of the commands, allowing one cycle plus 500 ms because each change is only
    // seen at a poll.
    EXPECT_NEAR(static_cast<double>(*cleared->durationMs),
                static_cast<double>(cleared->timeMs - raised->timeMs), 1.0);
    EXPECT_NEAR(static_cast<double>(*cleared->durationMs),
                static_cast<double>(clearedAt - raisedAt), kCycleMs + 500.0);
    // value_or(-1) makes a missing duration fail the comparison instead of being read.
    EXPECT_NEAR(static_cast<double>(acknowledged->durationMs.value_or(-1)),
                static_cast<double>(acknowledged->timeMs - raised->timeMs), 1.0);
}

TEST_F(AlarmsSimTest, CommunicationLostBySilenceAndClearedByTheNextAnswer) {
    // Waits for a first good answer, so the silence starts after a known last answer.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.quality().LastGood(0).has_value(); }, 2 * kCycleMs));
    sim.command("fault silent");
    const qint64 silentAt = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return RowOf("Communication lost") >= 0; }, 3 * kCycleMs + 1000));
    // Two poll cycles after the last answer, found at a poll tick.
    const std::optional<JournalEntry> raised = Latest(kCommunicationLost, JournalEvent::Raised);
    ASSERT_TRUE(raised);
    // The last answer came before silentAt, so raising can come a little under two cycles after
    // it; 1000 ms allows for that.
    EXPECT_GE(raised->timeMs - silentAt, 2 * kCycleMs - 1000);
    EXPECT_EQ(form.alarms().AwaitingAcknowledgement(), 1U);

    sim.command("fault none");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return StateOf("Communication lost") == "Cleared, unacknowledged"; }, 2 * kCycleMs));
    const std::optional<JournalEntry> cleared = Latest(kCommunicationLost, JournalEvent::Cleared);
    ASSERT_TRUE(cleared && cleared->durationMs);
    EXPECT_NEAR(static_cast<double>(*cleared->durationMs),
                static_cast<double>(cleared->timeMs - raised->timeMs), 1.0);
}
