/*
 * Builds a top-level window with the alarm list and its buttons above and the journal panel below,
 * in a vertical splitter. Refresh reads the board into the list model, keeps the selection on the
 * same alarms, and updates the shelved note, the buttons and the note on where the journal is
 * kept. It runs on construction, on show, on a timer while the window is shown, and when the board
 * reports a change while the window is visible. The buttons call into the board under the window's
 * user name. SetHistory decides which keeping note ShowKept writes.
 */
#include "alarms_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "alarm_list_model.h"
#include "alarm_text.h"
#include "history_text.h"
#include "journal_panel.h"
#include "panel_history.h"
#include "shelve_dialog.h"

AlarmsWindow::AlarmsWindow(AlarmBoard& board, Journal& journal, const JournalPages& pages,
                           PanelClock& clock, QString user, QWidget* parent)
    : QWidget(parent, Qt::Window), board_(board), journal_(journal), clock_(clock),
      user_(std::move(user)), timer_(this) {
    setWindowTitle(tr("Alarms"));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(BuildAlarmPart());
    journalPanel_ = new JournalPanel(journal, pages, splitter);
    splitter->addWidget(journalPanel_);
    splitter->setStretchFactor(0, 2);
    // The journal gets most of the height, 5 parts to the list's 2.
    splitter->setStretchFactor(1, 5);
    layout->addWidget(splitter);
    board_.AddWatcher(*this);
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &AlarmsWindow::Refresh);
    resize(960, 720);
    // Fills the list at once; only showEvent starts the timer.
    Refresh();
}

AlarmsWindow::~AlarmsWindow() {
    board_.RemoveWatcher(*this);
}

QWidget* AlarmsWindow::BuildAlarmPart() {
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("Alarms awaiting the operator, the latest first"), part);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    listModel_ = new AlarmListModel(board_, clock_, this);
    list_ = new QTableView(part);
    list_->setObjectName("alarmList");
    list_->setModel(listModel_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->resizeSection(AlarmListModel::NameColumn, 170);
    list_->horizontalHeader()->resizeSection(AlarmListModel::StateColumn, 260);
    list_->horizontalHeader()->resizeSection(AlarmListModel::RoseColumn, 190);
    // Which buttons are enabled depends on the selection, so they are updated on each selection
    // change.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AlarmsWindow::UpdateButtons);
    column->addWidget(list_, 1);
    shelved_ = new QLabel(part);
    shelved_->setWordWrap(true);
    column->addWidget(shelved_);
    column->addWidget(BuildButtons(part));
    return part;
}

QWidget* AlarmsWindow::BuildButtons(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    acknowledge_ = new QPushButton(tr("&Acknowledge"), bar);
    acknowledgeAll_ = new QPushButton(tr("Acknowledge a&ll visible"), bar);
    shelve_ = new QPushButton(tr("&Shelve…"), bar);
    unshelve_ = new QPushButton(tr("&Unshelve"), bar);
    auto* menu = new QMenu(unshelve_);
    unshelve_->setMenu(menu);
    // The menu is rebuilt each time it opens, so it lists the alarms shelved at that moment.
    connect(menu, &QMenu::aboutToShow, this, &AlarmsWindow::FillUnshelveMenu);
    connect(acknowledge_, &QPushButton::clicked, this, &AlarmsWindow::AcknowledgeSelected);
    connect(acknowledgeAll_, &QPushButton::clicked, this, &AlarmsWindow::AcknowledgeAllVisible);
    connect(shelve_, &QPushButton::clicked, this, &AlarmsWindow::AskShelve);
    for (QPushButton* button : {acknowledge_, acknowledgeAll_, shelve_, unshelve_}) {
        row->addWidget(button);
    }
    row->addStretch(1);
    row->addWidget(new QLabel(tr("Acknowledging as %1").arg(user_), bar));
    return bar;
}

void AlarmsWindow::AlarmsChanged() {
    // A hidden window does not refresh; showEvent catches up when it is shown again.
    if (isVisible()) {
        Refresh();
    }
}

// The selection follows the alarms, not the rows, as the list changes under it.
void AlarmsWindow::Refresh() {
    // The selected ids are read before the model refresh, because a reset loses the selection.
    // Select then puts it back on the same alarms, wherever their rows now are.
    const std::vector<AlarmId> selected = SelectedIds();
    listModel_->Refresh();
    Select(selected);
    ShowShelved();
    UpdateButtons();
    ShowKept();
}

void AlarmsWindow::AcknowledgeSelected() {
    // The ids are gathered into a vector first, and each one goes to the board under the window's
    // user name, whatever its state.
    for (const AlarmId id : SelectedIds()) {
        board_.Acknowledge(id, user_.toStdString());
    }
}

void AlarmsWindow::AcknowledgeAllVisible() {
    // Takes every listed row, not only the selected ones.
    for (int row = 0; row < listModel_->rowCount(); ++row) {
        board_.Acknowledge(listModel_->IdAt(row), user_.toStdString());
    }
}

ShelveDialog* AlarmsWindow::AskShelve() {
    const std::vector<AlarmId> selected = SelectedIds();
    // With nothing selected the dialog starts at AlarmId 0. The alarm that gets shelved is the one
    // the dialog returns when it is accepted, not the selection.
    auto* dialog = new ShelveDialog(selected.empty() ? AlarmId{0} : selected.front(), this);
    // open() returns at once and the dialog deletes itself when closed; the caller gets the
    // pointer while the dialog is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        board_.Shelve(dialog->alarm(), dialog->length(), dialog->reason().toStdString(),
                      user_.toStdString());
    });
    dialog->open();
    return dialog;
}

void AlarmsWindow::FillUnshelveMenu() {
    QMenu* menu = unshelve_->menu();
    menu->clear();
    for (const AlarmId id : board_.Shelved()) {
        menu->addAction(AlarmText::Name(id), this,
                        [this, id] { board_.Unshelve(id, user_.toStdString()); });
    }
}

void AlarmsWindow::ShowShelved() {
    QStringList parts;
    for (const AlarmId id : board_.Shelved()) {
        const AlarmStatus& status = board_.Status(id);
        parts << tr("%1 until %2 by %3: %4")
                     .arg(AlarmText::Name(id),
                          AlarmText::Time(clock_.WallMs(*status.shelvedUntil)).left(19),
                          QString::fromStdString(status.shelvedBy),
                          QString::fromStdString(status.shelveReason));
    }
    shelved_->setVisible(!parts.isEmpty());
    shelved_->setText(tr("Shelved (not listed until the shelving ends): %1")
                          .arg(parts.join(QStringLiteral("; "))));
}

void AlarmsWindow::UpdateButtons() {
    const auto unacknowledged = [this](AlarmId id) {
        return IsUnacknowledged(board_.Status(id).state);
    };
    const std::vector<AlarmId> selected = SelectedIds();
    // Acknowledge needs at least one selected alarm that is still unacknowledged. Acknowledge all
    // only needs the board to count one awaiting acknowledgement anywhere.
    acknowledge_->setEnabled(std::any_of(selected.begin(), selected.end(), unacknowledged));
    acknowledgeAll_->setEnabled(board_.AwaitingAcknowledgement() > 0);
    unshelve_->setEnabled(!board_.Shelved().empty());
}

void AlarmsWindow::SetHistory(PanelHistory* history, std::optional<OlderJournal> older) {
    history_ = history;
    if (history_ != nullptr) {
        // UniqueConnection stops repeated calls with the same history from connecting ShowKept
        // twice. A null history skips the connection and leaves the in-memory note.
        connect(history_, &PanelHistory::statusChanged, this, &AlarmsWindow::ShowKept,
                Qt::UniqueConnection);
    }
    journalPanel_->SetOlder(std::move(older));
    ShowKept();
}

void AlarmsWindow::ShowKept() {
    const QString kept = QLocale().toString(static_cast<qulonglong>(Journal::kKeptEntries));
    // There are four notes, in order: no history, history with recording off, a stopped store (its
    // fault in words, with the journal waiting in memory), and a working store named by its path.
    if (history_ == nullptr) {
        journalPanel_->SetKeptNote(
            tr("The journal is kept in memory for this run only, and is gone when the panel "
               "ends (at most the newest %1 entries).")
                .arg(kept));
        return;
    }
    const HistoryStatus status = history_->Status();
    const QString path = QString::fromStdString(status.path);
    if (!history_->recording()) {
        journalPanel_->SetKeptNote(
            tr("History recording is off: the journal is kept in memory for this run only (at "
               "most the newest %1 entries), and the alarms' states are not kept for the next "
               "run.")
                .arg(kept));
    } else if (status.state == HistoryState::Stopped) {
        journalPanel_->SetKeptNote(
            tr("%1 The journal goes on in memory and is written to the store once it can be.")
                .arg(
                    HistoryText::Fault(status.fault, QString::fromStdString(status.detail), path)));
    } else {
        journalPanel_->SetKeptNote(tr("The journal, the alarms' states, acknowledgements and "
                                      "shelving are kept in the history store %1.")
                                       .arg(path));
    }
}

std::vector<AlarmId> AlarmsWindow::SelectedIds() const {
    std::vector<AlarmId> ids;
    // selectedRows() gives one index per fully selected row, and rows are selected whole under
    // SelectRows.
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
        ids.push_back(listModel_->IdAt(index.row()));
    }
    return ids;
}

void AlarmsWindow::Select(const std::vector<AlarmId>& ids) {
    QItemSelection selection;
    for (const AlarmId id : ids) {
        const int row = listModel_->RowOf(id);
        // Alarms that are no longer listed drop out of the selection.
        if (row >= 0) {
            selection.select(listModel_->index(row, 0),
                             listModel_->index(row, AlarmListModel::ColumnCount - 1));
        }
    }
    // ClearAndSelect replaces whatever selection the model refresh left behind.
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void AlarmsWindow::showEvent(QShowEvent* event) {
    // Catches up on changes missed while the window was hidden, before the timer takes over.
    Refresh();
    timer_.start();
    QWidget::showEvent(event);
}

void AlarmsWindow::hideEvent(QHideEvent* event) {
    // Stopped, so nothing refreshes while the window is hidden.
    timer_.stop();
    QWidget::hideEvent(event);
}
