/*
 * Builds the diagnostics window from two panels and keeps it current from a timer that runs only
 * while it is shown. The left panel holds labels for the line settings and each block's quality,
 * plus the counter and response-time tables; the right holds the traffic table over a TrafficModel
 * with pause, clear, errors-only and save controls. Each tick reads the settings source, quality,
 * clock and record again. The traffic view keeps the operator's scroll position while rows are
 * added or dropped.
 */
#include "diagnostics_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "counters_table.h"
#include "log_file.h"
#include "quality_text.h"
#include "save_dialog.h"
#include "traffic_model.h"
#include "value_fields.h"

namespace {

// Named so it can be found by object name; returned so the caller can connect to it.
QPushButton* AddButton(QBoxLayout& row, const QString& text, const char* objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    row.addWidget(button);
    return button;
}

} // namespace

DiagnosticsWindow::DiagnosticsWindow(LineRecord& record, const BlockQuality& quality,
                                     PanelClock& clock, SettingsSource settings, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(record), quality_(quality), clock_(clock),
      settings_(std::move(settings)), tick_(this) {
    setObjectName("diagnostics");
    setWindowTitle(tr("Diagnostics"));
    resize(880, 760);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BuildLinePanel());
    // The traffic panel takes all the stretch, so the line panel keeps its fixed 390 pixels when
    // the window is resized.
    layout->addWidget(BuildTrafficPanel(), 1);
    // Only set up here: showEvent starts the timer and hideEvent stops it.
    tick_.setInterval(kRefreshMs);
    connect(&tick_, &QTimer::timeout, this, &DiagnosticsWindow::Refresh);
}

QWidget* DiagnosticsWindow::BuildLinePanel() {
    auto* panel = new QWidget;
    panel->setFixedWidth(390);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* line = new QGroupBox(tr("Line"));
    auto* form = new QFormLayout(line);
    port_ = AddValueRow(*form, tr("Port"), "port");
    baud_ = AddValueRow(*form, tr("Baud rate"), "baud");
    format_ = AddValueRow(*form, tr("Format"), "format");
    address_ = AddValueRow(*form, tr("Address"), "address");
    state_ = AddValueRow(*form, tr("State"), "state");
    // Label object names by block index.
    static const char* const kBlockNames[kBlockCount] = {"block0", "block1", "block2"};
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        // The title shows the register span: if the first register were 100 and a block held 10,
        // block 1 reads "Block 1 (100-109)".
        const int first = FirstRegisterOf(block);
        const int last = first + kBlockRegisterCount - 1;
        blocks_.at(block) = AddValueRow(
            *form, tr("Block %1 (%2-%3)").arg(block).arg(first).arg(last), kBlockNames[block]);
    }
    publishing_ = AddValueRow(*form, tr("Publishing"), "publishing");
    publishing_->setWordWrap(true);
    column->addWidget(line);

    auto* counting = new QGroupBox(tr("Counters"));
    counters_ = new CountersTable;
    counters_->setObjectName("counters");
    (new QVBoxLayout(counting))->addWidget(counters_);
    column->addWidget(counting);

    auto* timing = new QGroupBox(tr("Response times"));
    times_ = new ResponseTimesTable;
    times_->setObjectName("responseTimes");
    (new QVBoxLayout(timing))->addWidget(times_);
    column->addWidget(timing);
    column->addStretch(1);
    return panel;
}

QWidget* DiagnosticsWindow::BuildTrafficPanel() {
    auto* box = new QGroupBox(tr("Traffic"));
    auto* column = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout;
    pause_ = AddButton(*buttons, tr("Pause"), "pause");
    pause_->setCheckable(true);
    connect(AddButton(*buttons, tr("Clear"), "clear"), &QPushButton::clicked, this,
            &DiagnosticsWindow::Clear);
    errorsOnly_ = new QCheckBox(tr("Errors only"));
    errorsOnly_->setObjectName("errorsOnly");
    buttons->addWidget(errorsOnly_);
    buttons->addStretch(1);
    connect(AddButton(*buttons, tr("Save…"), "save"), &QPushButton::clicked, this,
            &DiagnosticsWindow::Save);
    column->addLayout(buttons);

    model_ = new TrafficModel(record_, this);
    connect(errorsOnly_, &QCheckBox::toggled, model_, &TrafficModel::SetErrorsOnly);
    // Unpausing pulls at once; pausing also calls RefreshTraffic, which returns because the button
    // is checked.
    connect(pause_, &QPushButton::toggled, this, &DiagnosticsWindow::RefreshTraffic);
    traffic_ = new QTableView;
    traffic_->setObjectName("traffic");
    traffic_->setModel(model_);
    traffic_->verticalHeader()->hide();
    traffic_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    traffic_->verticalHeader()->setDefaultSectionSize(traffic_->fontMetrics().height() + 4);
    // Per-item scrolling makes the bar's value count rows, which RefreshTraffic depends on when it
    // subtracts dropped rows.
    traffic_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    traffic_->horizontalHeader()->setStretchLastSection(true);
    // Answers' bytes are cut to the column; the whole text is in the cell's tooltip.
    traffic_->setColumnWidth(TrafficModel::TimeColumn, 62);
    traffic_->setColumnWidth(TrafficModel::DirectionColumn, 30);
    traffic_->setColumnWidth(TrafficModel::BytesColumn, 150);
    traffic_->setSelectionBehavior(QAbstractItemView::SelectRows);
    traffic_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    traffic_->setWordWrap(false);
    traffic_->setAlternatingRowColors(true);
    column->addWidget(traffic_, 1);
    // Whether the view follows the end is the operator's choice, made by scrolling; new
    // rows and a new window size keep it.
    QScrollBar* bar = traffic_->verticalScrollBar();
    // Following means the bar is at its end: scrolling up clears it, scrolling back to the end
    // sets it again.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { following_ = value >= bar->maximum(); });
    // New rows or a resize change the range; a following view jumps to the new end.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (following_) {
            traffic_->scrollToBottom();
        }
    });
    return box;
}

void DiagnosticsWindow::showEvent(QShowEvent* event) {
    // Refreshed before the timer starts, so the first frame shows current values instead of
    // waiting 500 ms.
    Refresh();
    tick_.start();
    QWidget::showEvent(event);
}

void DiagnosticsWindow::hideEvent(QHideEvent* event) {
    // While hidden nothing is read.
    tick_.stop();
    QWidget::hideEvent(event);
}

void DiagnosticsWindow::Refresh() {
    RefreshSettings();
    RefreshQuality();
    counters_->Refresh(record_);
    times_->Refresh(record_.responseTimes());
    RefreshTraffic();
}

void DiagnosticsWindow::RefreshSettings() {
    // The source is called afresh on every tick.
    const LineSettingsView view = settings_();
    SetIfChanged(*port_, view.port);
    SetIfChanged(*baud_, view.baud);
    SetIfChanged(*format_, view.format);
    SetIfChanged(*address_, view.address);
    SetIfChanged(*state_, view.open ? tr("open") : tr("closed"));
    SetIfChanged(*publishing_, view.publishing);
}

void DiagnosticsWindow::RefreshQuality() {
    // One clock reading for all blocks, so their ages are measured from the same instant.
    const PanelTime now = clock_.Now();
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        SetIfChanged(*blocks_.at(block), QualityText::Block(quality_, block, now, clock_));
    }
}

// Follows the end unless the operator has scrolled up; then the rows in view stay put
// while the oldest make way.
void DiagnosticsWindow::RefreshTraffic() {
    if (pause_->isChecked()) {
        return;
    }
    // The return value is taken as the count of oldest rows removed.
    const int dropped = model_->Pull();
    if (!following_ && dropped > 0) {
        QScrollBar* bar = traffic_->verticalScrollBar();
        // Moving up by that count keeps the same rows in view: at value 40 with 5 dropped, the bar
        // goes to 35, which still leaves following off.
        bar->setValue(bar->value() - dropped);
    }
}

void DiagnosticsWindow::Clear() {
    // The record's log is cleared first, then the model's rows.
    record_.clearLog();
    model_->Clear();
}

void DiagnosticsWindow::Save() {
    // Offers m7-traffic.txt in the home folder; an empty path ends without writing.
    const QString path =
        AskSavePath(this, tr("Save traffic log"), QDir::home().filePath("m7-traffic.txt"),
                    tr("Text files (*.txt);;All files (*)"));
    if (!path.isEmpty()) {
        SaveTo(path);
    }
}

void DiagnosticsWindow::SaveTo(const QString& path) {
    QString error;
    // On failure the text WriteLogFile put in error is shown under the window's title.
    if (!WriteLogFile(record_, path, error)) {
        QMessageBox::warning(this, windowTitle(), error);
    }
}
