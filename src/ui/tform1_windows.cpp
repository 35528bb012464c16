// What the panel offers beside the designed window: its context menu, the diagnostics
// window, and the link lamp's tooltip. The designed window itself does not change.
#include <QGuiApplication>
#include <QScreen>

#include "diagnostics_window.h"
#include "link_lamp_tip.h"
#include "panel_menu.h"
#include "tform1.h"

namespace {

QString FormatText(const TComm& comm) {
    static const char* const kParity = "NOEMS";
    static const char* const kStopBits[] = {"1", "1.5", "2"};
    return QStringLiteral("%1%2%3")
        .arg(static_cast<int>(comm.byteSize()) + 5)
        .arg(QLatin1Char(kParity[static_cast<int>(comm.parity())]))
        .arg(QLatin1String(kStopBits[static_cast<int>(comm.stopBits())]));
}

// Beside the panel, on its right if the screen has room there, else on its left.
void PlaceBeside(QWidget& window, const QWidget& panel) {
    const QScreen* screen = panel.screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    const QRect frame = panel.frameGeometry();
    const QPoint right(frame.right() + 8, frame.top());
    const QPoint left(frame.left() - 8 - window.width(), frame.top());
    if (room.contains(QRect(right, window.size()))) {
        window.move(right);
    } else if (room.contains(QRect(left, window.size()))) {
        window.move(left);
    }
}

} // namespace

void TForm1::AddWindowsOnDemand() {
    panelMenu_ = new PanelMenu(this);
    panelMenu_->AddEntry(tr("Diagnostics…"), QKeySequence(Qt::CTRL | Qt::Key_D),
                         [this] { ShowDiagnostics(); });
    new LinkLampTip(lineRecord_, {Image14, Image7}, this);
}

void TForm1::ShowDiagnostics() {
    if (diagnostics_ == nullptr) {
        diagnostics_ = new DiagnosticsWindow(
            lineRecord_, [this] { return LineSettingsNow(); }, this);
        PlaceBeside(*diagnostics_, *this);
    }
    diagnostics_->show();
    diagnostics_->raise();
    diagnostics_->activateWindow();
}

LineSettingsView TForm1::LineSettingsNow() const {
    return {Comm1.commName(), QString::number(Comm1.baudRate()), FormatText(Comm1),
            QString::number(SlaveAddress()), Comm1.isOpen()};
}

std::string TForm1::PortSettingsText() const {
    return QStringLiteral("%1, %2 baud, %3")
        .arg(Comm1.commName())
        .arg(Comm1.baudRate())
        .arg(FormatText(Comm1))
        .toStdString();
}
