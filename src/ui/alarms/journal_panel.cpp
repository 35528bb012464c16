/*
 * Builds the journal part of the alarm window: filter widgets above a JournalModel's table and
 * notes below, with the model registered as a journal listener for the panel's lifetime. A change
 * to any filter widget runs ApplyFilter, which restarts the model only when the filter differs.
 * Export writes at once from JournalPages when no store is set; otherwise the writing runs in the
 * store queries' callback, and Exported reports the outcome in the status label and through the
 * exported signal.
 */
#include "journal_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "alarm_text.h"
#include "journal_csv.h"
#include "journal_model.h"
#include "journal_reader.h"
#include "save_dialog.h"

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Whole seconds, as the edit shows them.
QDateTimeEdit* TimeEdit(QWidget* parent, qint64 offsetMs) {
    // Truncates to whole seconds to match what the edit displays, for example 12345 ms becomes
    // 12000 ms; the edit starts disabled until its check box is ticked.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() + offsetMs;
    auto* edit = new QDateTimeEdit(QDateTime::fromMSecsSinceEpoch(ms - ms % 1000), parent);
    edit->setDisplayFormat(kTimeFormat);
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    return edit;
}

} // namespace

JournalPanel::JournalPanel(Journal& journal, const JournalPages& pages, QWidget* parent)
    : QWidget(parent), journal_(journal), pages_(pages), model_(new JournalModel(pages, this)) {
    // The model is a child of this panel, so it is still alive when the destructor removes it as a
    // listener.
    journal_.AddListener(*model_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildFilters());
    view_ = new QTableView(this);
    view_->setObjectName("journalView");
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    // Fixed rows of font height plus 6 pixels, so the view never measures rows one by one as pages
    // arrive.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(JournalModel::TimeColumn, 165);
    header->resizeSection(JournalModel::NameColumn, 125);
    header->resizeSection(JournalModel::WhatColumn, 320);
    header->resizeSection(JournalModel::StateColumn, 165);
    header->resizeSection(JournalModel::DurationColumn, 85);
    header->setStretchLastSection(true);
    layout->addWidget(view_, 1);
    layout->addWidget(BuildNotes());
}

JournalPanel::~JournalPanel() {
    journal_.RemoveListener(*model_);
}

QWidget* JournalPanel::BuildFilters() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    alarm_ = new QComboBox(bar);
    // The item data is what ApplyFilter reads: kNoAlarm for every alarm, otherwise the alarm id
    // from 0 up to kAlarmCount minus 1.
    alarm_->addItem(tr("All alarms and events"), kNoAlarm);
    for (AlarmId id = 0; id < kAlarmCount; ++id) {
        alarm_->addItem(AlarmText::Name(id), id);
    }
    kind_ = new QComboBox(bar);
    kind_->addItem(tr("All kinds"), JournalFilter::kEveryKind);
    kind_->addItem(tr("Alarms"), JournalFilter::Bit(JournalKind::Alarm));
    kind_->addItem(tr("Commands"), JournalFilter::Bit(JournalKind::Command));
    // One choice covers two kinds by or-ing their bits.
    kind_->addItem(tr("Line and panel"),
                   JournalFilter::Bit(JournalKind::Line) | JournalFilter::Bit(JournalKind::Panel));
    fromOn_ = new QCheckBox(tr("From"), bar);
    from_ = TimeEdit(bar, -3600 * 1000);
    toOn_ = new QCheckBox(tr("to"), bar);
    to_ = TimeEdit(bar, 0);
    auto* csv = new QPushButton(tr("Export CSV…"), bar);
    csv->setToolTip(tr("Writes the entries that pass the filters, oldest first"));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{alarm_, kind_, fromOn_, from_, toOn_, to_}) {
        row->addWidget(widget);
    }
    row->addStretch(1);
    row->addWidget(csv);
    connect(alarm_, &QComboBox::currentIndexChanged, this, &JournalPanel::ApplyFilter);
    connect(kind_, &QComboBox::currentIndexChanged, this, &JournalPanel::ApplyFilter);
    // Each check box enables its edit and applies the filter; the edits apply on every change,
    // which leaves the model alone while their box is off because the filter then comes out equal.
    connect(fromOn_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(toOn_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    connect(fromOn_, &QCheckBox::toggled, this, &JournalPanel::ApplyFilter);
    connect(toOn_, &QCheckBox::toggled, this, &JournalPanel::ApplyFilter);
    connect(from_, &QDateTimeEdit::dateTimeChanged, this, &JournalPanel::ApplyFilter);
    connect(to_, &QDateTimeEdit::dateTimeChanged, this, &JournalPanel::ApplyFilter);
    connect(csv, &QPushButton::clicked, this, &JournalPanel::AskExportCsv);
    return bar;
}

QWidget* JournalPanel::BuildNotes() {
    auto* notes = new QWidget(this);
    auto* column = new QVBoxLayout(notes);
    column->setContentsMargins(0, 0, 0, 0);
    auto* accuracy = new QLabel(
        tr("An alarm's time is that of the answer that showed the change: accurate to its "
           "block's poll period, 3 s."),
        notes);
    accuracy->setWordWrap(true);
    kept_ = new QLabel(notes);
    kept_->setWordWrap(true);
    status_ = new QLabel(notes);
    status_->setWordWrap(true);
    // Selectable so a message that names a path can be copied.
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {accuracy, kept_, status_}) {
        column->addWidget(label);
    }
    return notes;
}

void JournalPanel::SetKeptNote(const QString& note) {
    kept_->setText(note);
}

// The time range takes whole seconds as the edits show them: from inclusive, to exclusive
// of the second after.
void JournalPanel::ApplyFilter() {
    JournalFilter filter;
    filter.alarm = static_cast<AlarmId>(alarm_->currentData().toUInt());
    filter.kinds = static_cast<std::uint8_t>(kind_->currentData().toUInt());
    if (fromOn_->isChecked()) {
        filter.fromMs = from_->dateTime().toMSecsSinceEpoch();
    }
    if (toOn_->isChecked()) {
        // Adding a second makes the end exclusive of the second after the one shown: 10:00:05 in
        // the edit lets through entries up to 10:00:05.999.
        filter.toMs = to_->dateTime().toMSecsSinceEpoch() + 1000;
    }
    // Equal filters skip the reset, so the rows already read and the scroll position stay.
    if (!(filter == model_->filter())) {
        model_->SetFilter(filter);
    }
}

void JournalPanel::AskExportCsv() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Export the journal"),
                                                      QStringLiteral("m7-journal.csv"),
                                                      tr("Comma-separated values (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) {
        ExportCsvTo(path);
    }
}

void JournalPanel::SetOlder(std::optional<OlderJournal> older) {
    // Kept for ExportCsvTo, while the model restarts with it.
    older_ = older;
    model_->SetOlder(std::move(older));
}

void JournalPanel::ExportCsvTo(const QString& path) {
    // Without a store, or once its queries are gone, the file is written here from memory, with no
    // store error.
    if (!older_ || older_->queries.isNull()) {
        Exported(path, WriteJournalCsv(pages_, model_->filter(), path), {});
        return;
    }
    status_->setText(tr("Exporting to %1…").arg(path));
    const JournalFilter filter = model_->filter();
    // The store's part ends before memory's oldest kept entry of this run, so the two parts do not
    // repeat an entry.
    const JournalCursor before{older_->run, journal_.firstKeptSeq()};
    QPointer<JournalPanel> self(this);
    // The filter, the cursor and memory's rows are taken now, on the calling thread, and captured
    // by value; the file is written inside the callback, and the returned function reports only if
    // the panel still exists.
    older_->queries->Ask(
        older_->path, [=, memory = MemoryRows()](JournalReader* reader, const QString& error) {
            const QString failure = WriteJournalCsv(reader, filter, before, memory, path);
            return std::function<void()>([=] {
                if (self) {
                    self->Exported(path, failure, error);
                }
            });
        });
}

// This run's entries in memory that pass the filters, oldest first.
std::vector<JournalEntry> JournalPanel::MemoryRows() const {
    std::vector<JournalEntry> rows;
    // Pages of 4096 after the last number read, starting at 0, until a short page comes back.
    for (std::uint64_t after = 0;;) {
        std::vector<JournalEntry> page = journal_.PageAfter(model_->filter(), after, 4096);
        rows.insert(rows.end(), page.begin(), page.end());
        if (page.size() < 4096) {
            return rows;
        }
        after = page.back().seq;
    }
}

void JournalPanel::Exported(const QString& path, const QString& failure,
                            const QString& storeError) {
    // A write failure outranks a store error, and a store error alone means only this run's
    // entries were written.
    if (!failure.isEmpty()) {
        status_->setText(failure);
    } else if (!storeError.isEmpty()) {
        status_->setText(tr("Exported this run's entries to %1; the earlier ones are missing: %2")
                             .arg(path, storeError));
    } else {
        status_->setText(tr("Exported to %1.").arg(path));
    }
    // The signal carries only the write failure, so an export that lacks the earlier runs still
    // reports success.
    emit exported(failure);
}
