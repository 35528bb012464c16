/*
 * Exercises the diagnostics window in two settings. The first uses the panel fixture, where
 * context menus, the Ctrl+D shortcut and the panel's timer and receive handlers must reach the
 * window and the line record behind it. The second uses the window on its own over a record
 * scripted by LineScript, where the traffic view, counters, filters and Save are checked. The
 * window refreshes on a timer, so most checks feed the record and then wait kRefreshWait before
 * reading the views. The helpers find widgets by object name, so those names are part of what
 * every test relies on.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>

#include "diagnostics_window.h"
#include "line_script.h"
#include "line_text.h"
#include "log_file.h"
#include "private_xdg_dirs.h"
#include "qt_print.h"
#include "save_prompts.h"
#include "small_disk.h"
#include "window_fixture.h"

namespace {

// Waits one full refresh period plus 300 ms of margin, so at least one refresh has run before a
// view is read.
const int kRefreshWait = DiagnosticsWindow::kRefreshMs + 300;

// Registering the environment at static initialisation puts PrivateXdgDirs in place before any
// test runs. The pointer is kept only so the registration happens; gtest owns the object.
const auto* const kXdgDirs = ::testing::AddGlobalTestEnvironment(new PrivateXdgDirs);

QTableView* Traffic(QWidget* window) {
    return window->findChild<QTableView*>("traffic");
}

// Counter rows are indexed by the LineEvent value. The column picks which count is read, and
// column 1 is blank for port events.
QString Counter(QWidget* window, LineEvent event, int column) {
    const auto* table = window->findChild<QTableWidget*>("counters");
    return table->item(static_cast<int>(event), column)->text();
}

// Column 3 of the newest traffic row holds the plain-language meaning. This is the text the log
// file writes as its last field.
QString LastMeaning(QWidget* window) {
    const QAbstractItemModel* model = Traffic(window)->model();
    return model->index(model->rowCount() - 1, 3).data().toString();
}

// Sends a synthetic mouse context-menu event to the widget's centre and checks that the popup it
// opens is the panel menu. Any popup is closed afterwards, so it cannot become the active popup
// seen by the next widget's check.
bool ContextMenuOpensOn(QWidget* target) {
    const QPoint pos = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
    auto* menu = QApplication::activePopupWidget();
    const bool opened = menu != nullptr && menu->objectName() == "panelMenu";
    if (menu != nullptr) {
        menu->close();
    }
    return opened;
}

} // namespace

class DiagnosticsFromPanelTest : public WindowTest {
protected:
    // Returns null until the window has first been asked for, because the window is created lazily
    // as a child of the form.
    DiagnosticsWindow* Diagnostics() const { return form->findChild<DiagnosticsWindow*>(); }
};

// Every visible panel widget except text entry must open the panel menu. Requiring more than 40
// tries keeps the loop from passing while checking almost nothing.
TEST_F(DiagnosticsFromPanelTest, ContextMenuAnywhereOnThePanelsOffersDiagnosticsFirst) {
    const QList<QWidget*> widgets = form->centralWidget()->findChildren<QWidget*>();
    int tried = 0;
    for (QWidget* widget : widgets) {
        // Text boxes keep their own edit menus.
        const auto* combo = qobject_cast<QComboBox*>(widget);
        if (!widget->isVisible() || qobject_cast<QLineEdit*>(widget) != nullptr ||
            (combo != nullptr && combo->isEditable())) {
            continue;
        }
        EXPECT_TRUE(ContextMenuOpensOn(widget)) << widget->objectName().toStdString();
        ++tried;
    }
    EXPECT_GT(tried, 40);

    auto* menu = form->findChild<QMenu*>("panelMenu");
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* first = menu->actions().first();
    EXPECT_EQ(first->text(), QString::fromUtf8("Diagnostics…"));
    EXPECT_EQ(first->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_TRUE(first->isShortcutVisibleInContextMenu());
}

// Opening from the menu must give a separate, non-modal top-level window and leave the form
// usable. After closing it, the form is made active so that Ctrl+D reaches its shortcut. Ctrl+D
// must then reshow the same instance rather than build a second one.
TEST_F(DiagnosticsFromPanelTest, OneNonModalInstanceFromTheMenuOrTheShortcut) {
    EXPECT_EQ(Diagnostics(), nullptr) << "nothing is built before it is asked for";
    form->findChild<QMenu*>("panelMenu")->actions().first()->trigger();
    DiagnosticsWindow* window = Diagnostics();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(form->isEnabled());

    window->close();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form->findChildren<DiagnosticsWindow*>().size(), 1);
}

// The combo texts are changed after the window is open, so the labels show the new values only
// after a refresh. The format combo's "8_E_1" is expected to read as "8E1", and the state reads
// closed because the port was never opened.
TEST_F(DiagnosticsFromPanelTest, ShowsTheLineSettingsInForce) {
    form->ShowDiagnostics();
    form->ComboBox5->setCurrentText("9600");
    form->ComboBox6->setCurrentText("8_E_1");
    form->ComboBox1->setCurrentText("17");
    QTest::qWait(kRefreshWait);
    const auto text = [&](const char* name) {
        return Diagnostics()->findChild<QLabel*>(name)->text();
    };
    EXPECT_EQ(text("port"), "COM4");
    EXPECT_EQ(text("baud"), "9600");
    EXPECT_EQ(text("format"), "8E1");
    EXPECT_EQ(text("address"), "17");
    EXPECT_EQ(text("state"), "closed");
}

// The handlers feed the record; the window shows it at its next refresh.
TEST_F(DiagnosticsFromPanelTest, HandlersFeedTheRecordTheWindowShows) {
    // Each event here is expected once since the start, and the meaning of the newest row must
    // describe the two stray bytes.
    form->ShowDiagnostics();
    form->CheckBox2->setChecked(true);
    form->Timer1Timer(); // the port is closed: refused
    const LineScript::Bytes garbage{0x11, 0x22};
    form->Comm1ReceiveData(&form->Comm1, garbage.data(), 2);
    QTest::qWait(kRefreshWait);
    EXPECT_EQ(Counter(Diagnostics(), LineEvent::RequestNotSent, 0), "1");
    EXPECT_EQ(Counter(Diagnostics(), LineEvent::TooShort, 0), "1");
    EXPECT_EQ(Counter(Diagnostics(), LineEvent::PortOpened, 1), "")
        << "port events are not counted per opening";
    EXPECT_EQ(LastMeaning(Diagnostics()), "too short: 2 of 25 bytes; nothing asked");

    // The LED click leaves a command outstanding that the closed port refuses. Four Timer2 ticks
    // are then enough for it to be given up. The refused send raises RequestNotSent from 1 to 2.
    QTest::mouseClick(form->iSwitchLed1, Qt::LeftButton); // outstanding, refused
    for (int tick = 0; tick < 4; ++tick) {
        form->Timer2Timer();
    }
    QTest::qWait(kRefreshWait);
    EXPECT_EQ(Counter(Diagnostics(), LineEvent::CommandGivenUp, 0), "1");
    EXPECT_EQ(Counter(Diagnostics(), LineEvent::RequestNotSent, 0), "2");
    EXPECT_EQ(LastMeaning(Diagnostics()), "command given up: it was never sent");
}

// MessageBoxWatcher gathers the message boxes shown, and exactly one is expected for the failed
// opening. The newest record entry must carry a specific reason, neither empty nor the generic
// text.
TEST_F(DiagnosticsFromPanelTest, FailedOpeningIsRecordedWithItsReason) {
    MessageBoxWatcher watcher;
    form->ComboBox4->setCurrentText("/nonexistent/ttyM7");
    QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
    ASSERT_EQ(watcher.texts.size(), 1);
    const LineRecord& record = form->lineRecord();
    ASSERT_EQ(record.count(LineEvent::OpenFailed, LineRecord::Span::SinceStart), 1u);
    const LineEntry& entry = record.at(record.endSeq() - 1);
    EXPECT_EQ(entry.event, LineEvent::OpenFailed);
    EXPECT_FALSE(entry.text.empty());
    EXPECT_NE(entry.text, "unknown error");
}

TEST_F(DiagnosticsFromPanelTest, LinkLampTooltipSummarisesTheLine) {
    const auto tooltipOf = [](QWidget* lamp) {
        const QPoint pos = lamp->rect().center();
        QHelpEvent event(QEvent::ToolTip, pos, lamp->mapToGlobal(pos));
        QApplication::sendEvent(lamp, &event);
        return QToolTip::text();
    };
    EXPECT_EQ(tooltipOf(form->Image7), "no good answer yet; no failure");
    const LineScript::Bytes garbage{0x11, 0x22};
    form->Comm1ReceiveData(&form->Comm1, garbage.data(), 2);
    EXPECT_EQ(tooltipOf(form->Image7), "no good answer yet; last failure: too short, 0.0 s ago");
    form->Image14->show();
    EXPECT_EQ(tooltipOf(form->Image14), "no good answer yet; last failure: too short, 0.0 s ago");
    QToolTip::hideText();
}

// The window alone over a scripted record.
class DiagnosticsWindowTest : public ::testing::Test {
protected:
    // The window reads script.record directly, with default line settings and no parent. It is
    // shown at once because a hidden window does not read the record.
    void SetUp() override {
        window = std::make_unique<DiagnosticsWindow>(
            script.record, [] { return LineSettingsView{}; }, nullptr);
        window->show();
    }
    // Adds count reads 1 ms apart, starting at fromMs. Even indexes are sent and odd ones refused,
    // so 10 requests give 5 error rows.
    void Requests(int count, int fromMs) {
        for (int i = 0; i < count; ++i) {
            script.Send(fromMs + i, LineScript::Read(1, 0), i % 2 == 0);
        }
    }
    QAbstractItemModel* Model() const { return Traffic(window.get())->model(); }
    QScrollBar* Bar() const { return Traffic(window.get())->verticalScrollBar(); }
    // The point (4, 4) sits in the first visible row, so this reads the time of the row at the top
    // of the view.
    QString TopVisibleTime() const {
        const QTableView* view = Traffic(window.get());
        return view->indexAt(QPoint(4, 4)).data().toString();
    }
    void Click(const char* name) {
        QTest::mouseClick(window->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }

    LineScript script;
    std::unique_ptr<DiagnosticsWindow> window;
};

// After 200 rows the bar sits at its maximum, and it stays there after 50 more. Once the view is
// scrolled to 150, further requests bring the total to 250 + (kKeptEntries - 200), which is
// kKeptEntries + 50. The oldest 50 are therefore dropped, yet the row at the top must stay the
// same one.
TEST_F(DiagnosticsWindowTest, FollowsTheEndUnlessScrolledUp) {
    Requests(200, 0);
    QTest::qWait(kRefreshWait);
    ASSERT_EQ(Model()->rowCount(), 200);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
    EXPECT_GT(Bar()->maximum(), 0);

    Requests(50, 1000);
    QTest::qWait(kRefreshWait);
    EXPECT_EQ(Bar()->value(), Bar()->maximum()) << "still following";

    Bar()->setValue(150);
    const QString top = TopVisibleTime();
    Requests(static_cast<int>(LineRecord::kKeptEntries) - 200, 2000);
    QTest::qWait(kRefreshWait);
    EXPECT_LT(Bar()->value(), Bar()->maximum());
    EXPECT_EQ(TopVisibleTime(), top) << "the rows in view stay while the oldest make way";
}

// While paused the model stays at 10 rows. Resuming must catch up at once without waiting for a
// refresh. Clear must also empty the record itself, so a later Save matches the empty view.
TEST_F(DiagnosticsWindowTest, PauseHoldsTheViewAndClearEmptiesIt) {
    Requests(10, 0);
    QTest::qWait(kRefreshWait);
    Click("pause");
    Requests(10, 100);
    QTest::qWait(kRefreshWait);
    EXPECT_EQ(Model()->rowCount(), 10);
    Click("pause");
    EXPECT_EQ(Model()->rowCount(), 20) << "catches up when resumed";

    Click("clear");
    EXPECT_EQ(Model()->rowCount(), 0);
    EXPECT_EQ(script.record.firstSeq(), script.record.endSeq()) << "Save writes what is shown";
    Requests(3, 200);
    QTest::qWait(kRefreshWait);
    EXPECT_EQ(Model()->rowCount(), 3);
}

// Only the 5 refused requests count as errors. The filter must toggle back to all 10 rows.
TEST_F(DiagnosticsWindowTest, ErrorsOnlyFilter) {
    Requests(10, 0);
    QTest::qWait(kRefreshWait);
    Click("errorsOnly");
    EXPECT_EQ(Model()->rowCount(), 5);
    Click("errorsOnly");
    EXPECT_EQ(Model()->rowCount(), 10);
}

// Rows added while hidden must not appear; showing the window must catch up to 20 rows at once.
TEST_F(DiagnosticsWindowTest, ReadsNothingWhileHidden) {
    Requests(10, 0);
    QTest::qWait(kRefreshWait);
    window->hide();
    Requests(10, 100);
    QTest::qWait(kRefreshWait);
    EXPECT_EQ(Model()->rowCount(), 10);
    window->show();
    EXPECT_EQ(Model()->rowCount(), 20);
}

// Answer i arrives 110 + 10*i ms after its request, so the response times are 110, 120, 130 and
// 140 ms. The header reports that the table covers these last 4 answers.
TEST_F(DiagnosticsWindowTest, CountersAndResponseTimes) {
    for (int i = 0; i < 4; ++i) {
        script.Send(1000 * i, LineScript::Read(1, 0));
        script.Deliver(1000 * i + 110 + 10 * i, LineScript::Answer());
    }
    QTest::qWait(kRefreshWait);
    EXPECT_EQ(Counter(window.get(), LineEvent::ReadRequest, 0), "4");
    EXPECT_EQ(Counter(window.get(), LineEvent::GoodAnswer, 1), "4");
    const auto* times = window->findChild<QTableWidget*>("responseTimes");
    EXPECT_EQ(times->item(0, 0)->text(), "140.0");
    EXPECT_EQ(times->item(1, 0)->text(), "120.0");
    EXPECT_EQ(times->item(2, 0)->text(), "140.0");
    EXPECT_EQ(times->item(3, 0)->text(), "140.0");
    EXPECT_EQ(times->horizontalHeaderItem(0)->text(), "ms, last 4 answers");
}

// SaveTo skips the file dialog. The file must equal LogFileText of the whole record, one line per
// entry (30 here), even with the errors-only filter on.
TEST_F(DiagnosticsWindowTest, SaveWritesTheWholeKeptLogWhereTheOperatorSays) {
    Requests(30, 0);
    Click("errorsOnly"); // the filter narrows the view, not the file
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.txt");
    window->SaveTo(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_EQ(saved, LogFileText(script.record));
    EXPECT_EQ(saved.count('\n'), 30);
}

// Save… onto a disk that fills up part way through the log: the operator is told where and
// why, no shortened log is left, and an earlier log of that name stays as it was.
TEST_F(DiagnosticsWindowTest, SaveOntoAFullDiskSaysWhyAndLeavesNothing) {
    // The log of more than 20,000 bytes cannot fit in the 8192 bytes left free, so the write must
    // fail part way through. If the small disk cannot be mounted, the test is skipped with its
    // reason.
    Requests(300, 0);
    ASSERT_GT(LogFileText(script.record).size(), 20'000);
    SmallDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why();
    }
    const QString path = disk.path("traffic.txt");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier log\n") == 12);
    earlier.close();
    ASSERT_TRUE(disk.LeaveFree(8192));
    // Comparing the entry list before and after shows that no partial or temporary file is left
    // next to the earlier log.
    const QStringList before = disk.Entries();
    // SavePrompts answers the Save dialog with path and records the dialog titles and the messages
    // shown.
    const SavePrompts prompts(path);
    Click("save");
    EXPECT_EQ(prompts.asked, QStringList{"Save traffic log"});
    EXPECT_EQ(prompts.messages,
              QStringList{"Could not write " + path + ": No space left on device"});
    EXPECT_EQ(disk.Entries(), before);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier log\n");
}

// Nothing is written unless the operator names a file.
TEST_F(DiagnosticsWindowTest, SaveAsksWhereAndWritesNothingWhenCancelled) {
    Requests(3, 0);
    QString asked;
    // Polls every 20 ms for the modal file dialog, records its title, fills in a file name and
    // then rejects it. A name is entered, yet cancelling must still write nothing into the home
    // folder.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            asked = dialog->windowTitle();
            dialog->selectFile(QDir::home().filePath("m7-traffic.txt"));
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    canceller.start(20);
    const QStringList before = QDir::home().entryList(QDir::Files);
    Click("save");
    EXPECT_EQ(asked, "Save traffic log");
    EXPECT_EQ(QDir::home().entryList(QDir::Files), before);
}
