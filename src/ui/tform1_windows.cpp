// What the panel offers beside the designed window: its context menu, the diagnostics and
// alarm windows, and the link lamp's tooltip. The designed window itself does not change.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "alarm_menu_entry.h"
#include "alarms_window.h"
#include "diagnostics_window.h"
#include "journal_publishing.h"
#include "journal_queries.h"
#include "journal_recorder.h"
#include "link_lamp_tip.h"
#include "panel_history.h"
#include "panel_menu.h"
#include "panel_publishing.h"
#include "password_keeper.h"
#include "publishing_summary.h"
#include "publishing_window.h"
#include "recording_events.h"
#include "system_user.h"
#include "tform1.h"

namespace {

// Frame text such as "8N1": data bits are byteSize() plus 5, so 3 gives 8; the parity value
// indexes "NOEMS" (2 gives E) and the stop bits value indexes the three strings.
QString FormatText(const TComm& comm) {
    static const char* const kParity = "NOEMS";
    static const char* const kStopBits[] = {"1", "1.5", "2"};
    return QStringLiteral("%1%2%3")
        .arg(static_cast<int>(comm.byteSize()) + 5)
        .arg(QLatin1Char(kParity[static_cast<int>(comm.parity())]))
        .arg(QLatin1String(kStopBits[static_cast<int>(comm.stopBits())]));
}

// Beside the panel, on whichever side has more room, kept on the screen.
void PlaceBeside(QWidget& window, const QWidget& panel) {
    const QScreen* screen = panel.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect room = screen->availableGeometry();
    const QRect frame = panel.frameGeometry();
    const int gap = 8;
    // Ties go right. For example, with a screen from 0 to 1919 and a panel from 600 to 1399, the
    // right has 520 px and the left 600, so the window goes left.
    const bool right = room.right() - frame.right() >= frame.left() - room.left();
    // On the right, the window starts a gap past the panel but is pulled back so its right edge
    // stays on screen. On the left, it ends a gap before the panel but no further left than the
    // screen.
    const int x = right ? std::min(frame.right() + gap, room.right() - window.width())
                        : std::max(frame.left() - gap - window.width(), room.left());
    // The window follows the panel's top, held so its bottom stays on screen. The inner max keeps
    // the clamp's bounds ordered when the window is taller than the room, which puts it at the
    // top.
    const int y =
        std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - window.height()));
    // This keeps the left edge on screen when a window wider than the room was pulled left by the
    // right-side branch.
    window.move(std::max(x, room.left()), y);
}

} // namespace

// Each entry gets a shortcut, but its window is made only on first use. publishing_ is made here,
// so the publishing calls below depend on this running first.
void TForm1::AddWindowsOnDemand() {
    panelMenu_ = new PanelMenu(this);
    panelMenu_->AddEntry(tr("Diagnostics…"), QKeySequence(Qt::CTRL | Qt::Key_D),
                         [this] { ShowDiagnostics(); });
    panelMenu_->AddEntry(tr("Trends…"), QKeySequence(Qt::CTRL | Qt::Key_T),
                         [this] { ShowTrends(); });
    QAction* alarms = panelMenu_->AddEntry(tr("Alarms…"), QKeySequence(Qt::CTRL | Qt::Key_L),
                                           [this] { ShowAlarms(); });
    alarmMenuEntry_ = new AlarmMenuEntry(alarms, alarms_, this);
    panelMenu_->AddEntry(tr("Publishing…"), QKeySequence(Qt::CTRL | Qt::Key_P),
                         [this] { ShowPublishing(); });
    // The line is read through the lambda each time it is asked for, so a changed port or address
    // is seen. The password store is parented to the panel.
    publishing_ = new PanelPublishing(
        clock_, *new KeyringPasswords(this),
        [this] {
            return PanelPublishing::Line{Comm1.commName(), SlaveAddress()};
        },
        [this](const PublishSettings& s) { return AskPublishingPassword(this, s); }, this);
    // The publisher hears the panel's listeners, and journalPublishing_ ties the journal to the
    // same publisher.
    listeners().Add(publishing_->listener());
    journalPublishing_ = new JournalPublishing(journal_, *publishing_, this);
    // Parented to the panel and not kept: it lives as long as the panel does.
    new LinkLampTip(line_.record(), {Image14, Image7}, this);
}

void TForm1::StartHistory(bool allowedThisRun) {
    // history_ and journalQueries_ are made first because the recorder is built on both, starting
    // from the current wall time.
    history_ = new PanelHistory(clock_, allowedThisRun, this);
    history_->SetLineSource([this] { return PanelLineName{Comm1.commName(), SlaveAddress()}; });
    listeners().Add(*history_);
    new RecordingEvents(*history_, line_, this);
    journalQueries_ = new JournalQueries(this);
    journalRecorder_ = new JournalRecorder(journal_, alarms_, *history_, *journalQueries_,
                                           clock_.NowWallMs(), this);
}

void TForm1::ShowDiagnostics() {
    // The window is made and placed only once; later calls bring the same window forward wherever
    // the user has moved it.
    if (diagnostics_ == nullptr) {
        diagnostics_ = new DiagnosticsWindow(
            line_.record(), quality_, clock_, [this] { return LineSettingsNow(); }, this);
        PlaceBeside(*diagnostics_, *this);
    }
    diagnostics_->show();
    diagnostics_->raise();
    diagnostics_->activateWindow();
}

// What watches the alarms goes before them; the panel's end is the journal's last entry,
// handed to the store before its recorder goes.
TForm1::~TForm1() {
    // These are deleted by hand because Qt's own deletion of children runs only after this body,
    // which is too late for the order the journal needs.
    delete alarmsWindow_;
    delete alarmMenuEntry_;
    events_.PanelEnded();
    delete journalPublishing_;
    delete journalRecorder_;
    delete journalQueries_;
}

void TForm1::ShowAlarms() {
    if (alarmsWindow_ == nullptr) {
        alarmsWindow_ =
            new AlarmsWindow(alarms_, journal_, journal_, clock_, SystemUserName(), this);
        // The window gets older history only after StartHistory has made the recorder; before that
        // it opens without it.
        if (journalRecorder_ != nullptr) {
            alarmsWindow_->SetHistory(history_, OlderJournal{journalQueries_,
                                                             history_->storePath().toStdString(),
                                                             journalRecorder_->run()});
        }
        PlaceBeside(*alarmsWindow_, *this);
    }
    alarmsWindow_->show();
    alarmsWindow_->raise();
    alarmsWindow_->activateWindow();
}

void TForm1::ShowPublishing() {
    if (publishingWindow_ == nullptr) {
        publishingWindow_ = new PublishingWindow(*publishing_, this);
        PlaceBeside(*publishingWindow_, *this);
    }
    publishingWindow_->show();
    publishingWindow_->raise();
    publishingWindow_->activateWindow();
}

void TForm1::StartPublishing(PublishCommandLine commandLine) {
    // publishing_ must already exist, so AddWindowsOnDemand has to run before this.
    publishing_->Start(std::move(commandLine));
}

LineSettingsView TForm1::LineSettingsNow() const {
    // Read fresh each time the diagnostics window calls the lambda it was given.
    return {Comm1.commName(),  QString::number(Comm1.baudRate()),
            FormatText(Comm1), QString::number(SlaveAddress()),
            Comm1.isOpen(),    PublishingSummary(publishing_->Status())};
}

std::string TForm1::PortSettingsText() const {
    // For example "<port>, 9600 baud, 8N1".
    return QStringLiteral("%1, %2 baud, %3")
        .arg(Comm1.commName())
        .arg(Comm1.baudRate())
        .arg(FormatText(Comm1))
        .toStdString();
}
