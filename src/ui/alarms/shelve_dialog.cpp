/*
 * Builds the form that picks an alarm, a shelving length and a reason, and reads the choices back.
 * Each combo item carries its value as item data, the alarm id or the length in milliseconds, and
 * alarm() and length() convert the current item's data back.
 */
#include "shelve_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "alarm_text.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;

} // namespace

ShelveDialog::ShelveDialog(AlarmId preselected, QWidget* parent)
    : QDialog(parent), alarms_(new QComboBox(this)), lengths_(new QComboBox(this)),
      reason_(new QLineEdit(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(tr("Shelve an alarm"));
    for (AlarmId id = 0; id < kAlarmCount; ++id) {
        alarms_->addItem(AlarmText::Name(id), id);
    }
    // An id past the catalogue falls back to the first alarm; the index equals the id because
    // items were added from 0 upward.
    alarms_->setCurrentIndex(preselected < kAlarmCount ? preselected : 0);
    // Stored as 900000 ms; the next two become 3600000 and 28800000.
    lengths_->addItem(tr("15 minutes"),
                      QVariant::fromValue<qint64>(milliseconds(minutes(15)).count()));
    lengths_->addItem(tr("1 hour"), QVariant::fromValue<qint64>(milliseconds(hours(1)).count()));
    lengths_->addItem(tr("8 hours"), QVariant::fromValue<qint64>(milliseconds(hours(8)).count()));
    reason_->setMaxLength(kReasonMaxLength);
    reason_->setPlaceholderText(tr("Why it is shelved (required)"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(tr("A shelved alarm is still journalled, but is not listed as "
                               "awaiting acknowledgement until its shelving ends."),
                            this));
    // The note is the form's first item, so index 0 is its label; wrapping lets the long sentence
    // fold.
    form->itemAt(0)->widget()->setProperty("wordWrap", true);
    form->addRow(tr("Alarm:"), alarms_);
    form->addRow(tr("For:"), lengths_);
    form->addRow(tr("Reason:"), reason_);
    form->addRow(buttons_);
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    ok->setText(tr("Shelve"));
    // OK starts disabled and turns on only while the reason has a non-blank character, so spaces
    // alone cannot shelve.
    ok->setEnabled(false);
    connect(reason_, &QLineEdit::textChanged, ok,
            [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

AlarmId ShelveDialog::alarm() const {
    return static_cast<AlarmId>(alarms_->currentData().toUInt());
}

std::chrono::milliseconds ShelveDialog::length() const {
    return milliseconds(lengths_->currentData().toLongLong());
}

QString ShelveDialog::reason() const {
    // Trimmed as the OK check trims, so the reason matches what enabled OK.
    return reason_->text().trimmed();
}
