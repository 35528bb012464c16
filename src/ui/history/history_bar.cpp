/*
 * Shows the history store in the trend window and lets the operator switch recording and choose
 * the store's folder, all through the PanelHistory it is given. Refresh reads everything again
 * from that object: the switch, the path, the size, the oldest time and the state line. It runs at
 * construction, on each statusChanged, on each show, and every five seconds while the bar is
 * visible, since only showEvent starts the timer and hideEvent stops it. The switch and the folder
 * button only call into PanelHistory, and the bar repaints when that object signals back.
 */
#include "history_bar.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "history_files.h"
#include "history_text.h"
#include "name_icon_provider.h"
#include "panel_history.h"

namespace {

// The size and the store's reach change slowly: read again every few seconds while shown.
constexpr int kRefreshMs = 5'000;

} // namespace

HistoryBar::HistoryBar(PanelHistory& history, QWidget* parent)
    : QWidget(parent), history_(history), timer_(this) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    switch_ = new QCheckBox(tr("Record history"), this);
    switch_->setToolTip(tr("Keep every answer in the history store on disk"));
    // The switch reacts to clicked rather than toggled: setChecked in Refresh does not emit
    // clicked, so refreshing the switch never turns recording on or off.
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) { history_.SetRecording(on); });
    path_ = new QLabel(this);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder_ = new QPushButton(tr("Folder…"), this);
    folder_->setToolTip(tr("Record into a store in another folder"));
    connect(folder_, &QPushButton::clicked, this, &HistoryBar::AskFolder);
    size_ = new QLabel(this);
    state_ = new QLabel(this);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(switch_, 0, 0);
    grid->addWidget(path_, 0, 1);
    grid->addWidget(folder_, 0, 2);
    grid->addWidget(size_, 1, 0);
    grid->addWidget(state_, 1, 1, 1, 2);
    // Column 1 takes the spare width: the path on the first row, and the state line spanning
    // columns 1 and 2 on the second.
    grid->setColumnStretch(1, 1);
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &HistoryBar::Refresh);
    connect(&history_, &PanelHistory::statusChanged, this, &HistoryBar::Refresh);
    // The labels are filled now, so the bar is right before it is first shown.
    Refresh();
}

void HistoryBar::Refresh() {
    const HistoryStatus status = history_.Status();
    // The switch shows whether a recorder exists, not the remembered choice, so with --no-history
    // it stays off and disabled.
    switch_->setChecked(history_.recording());
    switch_->setEnabled(history_.allowedThisRun());
    // allowedThisRun cannot change during a run, so the tooltip never needs to be set back.
    if (!history_.allowedThisRun()) {
        switch_->setToolTip(tr("The panel was started with --no-history"));
    }
    path_->setText(history_.storePath());
    // While recording, the writer's own size is used; otherwise the file is measured on disk.
    // Bytes are divided by 1e6 for decimal megabytes, so 12,345,678 bytes shows as 12.3 MB.
    const double megabytes =
        static_cast<double>(history_.recording() ? status.sizeBytes
                                                 : SizeOnDisk(history_.storePath().toStdString())) /
        1e6;
    QString size = tr("%1 MB on disk").arg(QLocale().toString(megabytes, 'f', 1));
    // The reach is added only when the status carries an oldest time, in the locale's short date
    // and time.
    if (status.oldestMs) {
        size += tr(", back to %1")
                    .arg(QLocale().toString(QDateTime::fromMSecsSinceEpoch(*status.oldestMs),
                                            QLocale::ShortFormat));
    }
    size_->setText(size);
    state_->setText(stateText());
    // The line turns red only while there is a fault; an empty style sheet gives the label its
    // default colour back.
    state_->setStyleSheet(status.fault == HistoryFault::None ? QString()
                                                             : QStringLiteral("color: #c00000"));
}

// With recording off, gives a line that names the cause. Otherwise the line starts with the
// writer's state and adds any set-aside file and any lost answers, for example "Recording. 3
// answers could not be kept." It reads Status itself, so it also works when called without
// Refresh.
QString HistoryBar::stateText() const {
    if (!history_.recording()) {
        return history_.allowedThisRun() ? tr("Not recording.")
                                         : tr("Not recording: started with --no-history.");
    }
    const HistoryStatus status = history_.Status();
    QString text;
    switch (status.state) {
    case HistoryState::Opening:
        text = tr("Opening the store…");
        break;
    case HistoryState::Recording:
        text = tr("Recording.");
        break;
    case HistoryState::Stopped:
        // Only Stopped needs a reason, built from the fault and the writer's detail text.
        text = tr("Recording stopped: %1")
                   .arg(HistoryText::Fault(status.fault, QString::fromStdString(status.detail),
                                           history_.storePath()));
        break;
    }
    // A set-aside file is reported even while recording goes on: first its fault, then the new
    // name it was given.
    if (!status.setAsidePath.empty()) {
        text += ' ' + HistoryText::Fault(status.setAsideFault, {}, history_.storePath()) + ' ' +
                HistoryText::SetAside(QString::fromStdString(status.setAsidePath));
    }
    if (status.lost > 0) {
        // %n picks the singular or the plural from the count.
        text += ' ' + tr("%n answer(s) could not be kept.", nullptr, static_cast<int>(status.lost));
    }
    return text;
}

// Qt's own dialog, as the panel's save dialog: it lists directory entries and never
// opens a file to guess its type.
void HistoryBar::AskFolder() {
    static NameIconProvider icons; // the dialog's model keeps a plain pointer to it
    // The dialog opens in the current folder.
    QFileDialog dialog(this, tr("History folder"), history_.folder());
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly |
                      QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(&icons);
    dialog.setFileMode(QFileDialog::Directory);
    // A cancel or an empty selection leaves the folder alone.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        history_.SetFolder(dialog.selectedFiles().front());
    }
}

void HistoryBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refreshes first so that a bar shown again after a while is not stale, then polls while it
    // stays visible.
    Refresh();
    timer_.start();
}

void HistoryBar::hideEvent(QHideEvent* event) {
    // Polling stops while the bar is hidden; statusChanged still refreshes it.
    timer_.stop();
    QWidget::hideEvent(event);
}
