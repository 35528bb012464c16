#pragma once

#include <QDialog>
#include <chrono>

#include "alarm_catalog.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

// Asks which alarm to shelve, for how long (15 minutes, 1 hour or 8 hours) and why; OK
// only once a reason is typed.
class ShelveDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kReasonMaxLength = 200;

    ShelveDialog(AlarmId preselected, QWidget* parent);

    AlarmId alarm() const;
    std::chrono::milliseconds length() const;
    QString reason() const;

    QComboBox* alarms() const { return alarms_; }
    QComboBox* lengths() const { return lengths_; }
    QLineEdit* reasonEdit() const { return reason_; }
    QDialogButtonBox* buttons() const { return buttons_; }

private:
    QComboBox* alarms_;
    QComboBox* lengths_;
    QLineEdit* reason_;
    QDialogButtonBox* buttons_;
};
