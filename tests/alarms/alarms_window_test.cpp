// The alarm window as the operator meets it: opened from the designed window's menu, the
// alarms that await the operator listed in words, acknowledged and shelved by name, and the
// journal of what happened.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <pwd.h>
#include <unistd.h>

#include "alarm_fixture.h"
#include "shelve_dialog.h"
#include "system_user.h"

namespace {

// Looks up the effective user's login name in the password database; the journal's user column and
// SystemUserName() are both expected to match it.
QString LoginName() {
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

// Keeps the event of every journal entry it hears of, in order, so the last event can be checked
// after the form that owned the journal is gone.
struct Recorder : JournalListener {
    void Entry(const JournalEntry& entry) override { events.push_back(entry.event); }
    std::vector<JournalEvent> events;
};

} // namespace

TEST_F(AlarmWindowTest, TheThirdMenuEntryOpensOneWindowAndCountsWhatAwaitsAcknowledgement) {
    QAction* entry = AlarmsEntry();
    EXPECT_EQ(entry->text(), QString::fromUtf8("Alarms…"));
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(entry->isShortcutVisibleInContextMenu());
    // Until the entry is triggered, the form has no AlarmsWindow child.
    EXPECT_TRUE(form->findChildren<AlarmsWindow*>().isEmpty()) << "made when first asked for";
    // With two alarms raised and neither acknowledged, the entry's text carries the count; once
    // nothing awaits acknowledgement, the suffix disappears.
    Alarms(kS | kT);
    EXPECT_EQ(entry->text(), QString::fromUtf8("Alarms… (2 unacknowledged)"));
    entry->trigger();
    // The second trigger must bring up the existing window, so exactly one AlarmsWindow child
    // exists afterwards.
    entry->trigger();
    const QList<AlarmsWindow*> windows = form->findChildren<AlarmsWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(windows[0]->isWindow());
    EXPECT_FALSE(windows[0]->isModal());
    windows[0]->AcknowledgeAllVisible();
    EXPECT_EQ(entry->text(), QString::fromUtf8("Alarms…"));
    // After closing, triggering again is expected to give back the very same object, compared by
    // pointer below.
    windows[0]->close();
    entry->trigger();
    EXPECT_EQ(form->findChildren<AlarmsWindow*>(), windows);
}

TEST_F(AlarmWindowTest, ListedLatestFirstInWordsAndAcknowledgedByTheSystemsUser) {
    // PWER rises in one answer and S joins it in the next, so S is the latest rise and is listed
    // first.
    Alarms(kPwer);
    Alarms(kPwer | kS);
    AlarmsWindow* window = Open();
    EXPECT_EQ(ListNames(window), (QStringList{"S", "PWER"}));
    EXPECT_EQ(ListCell(window, 0, AlarmListModel::StateColumn), "Active, unacknowledged");
    EXPECT_FALSE(window->acknowledgeButton()->isEnabled()) << "nothing selected";

    SelectRow(window, 0);
    ASSERT_TRUE(window->acknowledgeButton()->isEnabled());
    // Acknowledging an active alarm keeps it listed and changes only its state text; the menu
    // count falls from 2 to 1.
    window->acknowledgeButton()->click();
    EXPECT_EQ(ListNames(window), (QStringList{"S", "PWER"}));
    EXPECT_EQ(ListCell(window, 0, AlarmListModel::StateColumn), "Active, acknowledged");
    EXPECT_EQ(AlarmsEntry()->text(), QString::fromUtf8("Alarms… (1 unacknowledged)"));
    EXPECT_EQ(JournalCell(window, 0, JournalModel::NameColumn), "S");
    EXPECT_TRUE(JournalCell(window, 0, JournalModel::WhatColumn).startsWith("Acknowledged"));
    EXPECT_EQ(JournalCell(window, 0, JournalModel::UserColumn), LoginName());
    EXPECT_EQ(SystemUserName(), LoginName());

    // S clears after it was acknowledged, which takes it straight to Normal and out of the list,
    // and the clearing is journalled with a duration.
    Alarms(kPwer);
    EXPECT_EQ(ListNames(window), (QStringList{"PWER"})) << "cleared and acknowledged: normal";
    EXPECT_EQ(JournalCell(window, 0, JournalModel::WhatColumn), "Cleared");
    EXPECT_EQ(JournalCell(window, 0, JournalModel::StateColumn), "Normal");
    EXPECT_FALSE(JournalCell(window, 0, JournalModel::DurationColumn).isEmpty());

    // PWER clears without an acknowledgement, so it stays listed as cleared and unacknowledged
    // until Acknowledge all removes it; the button is then disabled because nothing is left.
    Alarms(0);
    EXPECT_EQ(ListCell(window, 0, AlarmListModel::StateColumn), "Cleared, unacknowledged");
    window->acknowledgeAllButton()->click();
    EXPECT_TRUE(ListNames(window).isEmpty());
    EXPECT_FALSE(window->acknowledgeAllButton()->isEnabled());
}

// Only stored answers count: a corrupted answer and a delivery taken as a command's echo
// carry alarm bits that raise nothing.
TEST_F(AlarmWindowTest, WhatIsNotStoredRaisesNothing) {
    state.PollPhase = 1;
    // The answer is built with 0x1FF at index 3 of its values, then byte 8 has one bit flipped so
    // it arrives corrupted and is not stored.
    std::vector<std::uint8_t> corrupted = BlockResponse({0, 0, 0, 0x1FF, 0, 0, 0, 0, 0, 0});
    corrupted[8] ^= 0x01;
    form->Comm1ReceiveData(&form->Comm1, corrupted.data(), static_cast<quint16>(corrupted.size()));
    // With a write pending, the next delivery is taken as a command's echo, so its bits raise
    // nothing.
    state.WritePending = 1;
    Alarms(0x1FF);
    EXPECT_EQ(form->alarms().AwaitingAcknowledgement(), 0U);
    // An ordinary delivery afterwards still raises S, which shows the path itself works.
    Alarms(kS);
    EXPECT_EQ(form->alarms().AwaitingAcknowledgement(), 1U);
}

TEST_F(AlarmWindowTest, ShelvingTakesAReasonAndHidesTheAlarmUntilUnshelved) {
    Alarms(kS);
    AlarmsWindow* window = Open();
    SelectRow(window, 0);
    ShelveDialog* dialog = window->AskShelve();
    // S is alarm 2, the one selected in row 0.
    EXPECT_EQ(dialog->alarm(), 2) << "the selected alarm";
    QPushButton* ok = dialog->buttons()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    // A reason of nothing but spaces counts as none, so OK stays disabled.
    QTest::keyClicks(dialog->reasonEdit(), "   ");
    EXPECT_FALSE(ok->isEnabled()) << "blanks are no reason";
    dialog->reasonEdit()->clear();
    QTest::keyClicks(dialog->reasonEdit(), "pump swap");
    // The journal text below, "1 h 00 min", shows which length index 1 selects.
    dialog->lengths()->setCurrentIndex(1);
    ASSERT_TRUE(ok->isEnabled());
    ok->click();

    EXPECT_TRUE(ListNames(window).isEmpty());
    EXPECT_EQ(AlarmsEntry()->text(), QString::fromUtf8("Alarms…"));
    EXPECT_TRUE(window->shelvedLabel()->isVisibleTo(window));
    EXPECT_TRUE(window->shelvedLabel()->text().contains("pump swap"));
    EXPECT_EQ(JournalCell(window, 0, JournalModel::WhatColumn),
              "Shelved for 1 h 00 min: pump swap");
    EXPECT_EQ(JournalCell(window, 0, JournalModel::UserColumn), LoginName());

    Alarms(0);
    // S clears and rises again while shelved: the rise is journalled as shelved, but the alarm
    // stays out of the list.
    Alarms(kS);
    EXPECT_TRUE(ListNames(window).isEmpty()) << "still journalled, still not listed";
    EXPECT_EQ(JournalCell(window, 0, JournalModel::WhatColumn), "Raised (shelved)");

    ASSERT_TRUE(window->unshelveButton()->isEnabled());
    QMenu* menu = window->unshelveButton()->menu();
    // The menu's actions are read only after aboutToShow is emitted by hand; the test expects the
    // menu to be filled at that point, without any popup being shown.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "S");
    menu->actions()[0]->trigger();
    EXPECT_EQ(ListNames(window), QStringList{"S"});
    EXPECT_FALSE(window->shelvedLabel()->isVisibleTo(window));
    EXPECT_EQ(JournalCell(window, 0, JournalModel::WhatColumn), "Unshelved");
}

TEST_F(AlarmWindowTest, TheWindowSaysHowExactTheTimesAreAndWhereTheJournalIsKept) {
    AlarmsWindow* window = Open();
    QStringList texts;
    // Every label's text is gathered so that the sentences can be searched for wherever they sit
    // in the window.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        texts << label->text();
    }
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("accurate to its block's poll period, 3 s")) << all.toStdString();
    EXPECT_TRUE(all.contains("kept in memory for this run only")) << all.toStdString();
}

TEST_F(AlarmWindowTest, CommandsAndTheLineAreJournalledBesideTheAlarms) {
    form->iSwitchLed1->setCaption("STOP");
    // Timer2Timer is called four times between the command and the click on CheckBox2. Journal
    // rows are newest first: the switch to polling is row 0 and the unsent command is row 1.
    form->iSwitchLed1Change(); // communication off: marked, never sent
    for (int tick = 0; tick < 4; ++tick) {
        form->Timer2Timer();
    }
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    AlarmsWindow* window = Open();
    EXPECT_EQ(JournalCell(window, 0, JournalModel::WhatColumn), "Polling switched on");
    EXPECT_EQ(JournalCell(window, 1, JournalModel::WhatColumn),
              "run/stop: stop (register 3 = 1): not sent");
    EXPECT_EQ(JournalCell(window, 1, JournalModel::NameColumn), "Command");
}

TEST(AlarmWindowPanel, ThePanelsStartAndEndBracketTheJournal) {
    ProtocolState state;
    RegisterImage image;
    // A bare form with no fixture, so the recorder hears the journal until the form is destroyed;
    // sequence 1 is PanelStarted.
    auto form = std::make_unique<TForm1>(state, image);
    Recorder recorder;
    form->journal().AddListener(recorder);
    EXPECT_EQ(form->journal().At(1).event, JournalEvent::PanelStarted);
    // The third action of the panel menu is triggered before the form is reset; the last event
    // heard must still be PanelEnded.
    form->findChild<QMenu*>("panelMenu")->actions().at(2)->trigger();
    form.reset();
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back(), JournalEvent::PanelEnded);
}
