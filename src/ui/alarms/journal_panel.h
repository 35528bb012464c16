#pragma once

#include <QWidget>

#include "journal.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTableView;
class JournalModel;

// The journal part of the alarm window: every transition and event, newest first, read in
// pages; filters by alarm, by kind and by time range; export of what passes the filters.
class JournalPanel : public QWidget {
    Q_OBJECT
public:
    JournalPanel(Journal& journal, const JournalPages& pages, QWidget* parent);
    ~JournalPanel() override;

    // Asks where to, then writes the entries that pass the filters there.
    void AskExportCsv();
    // Empty on success, else the reason, which is also shown.
    QString ExportCsvTo(const QString& path);
    // Says where the journal is kept.
    void SetKeptNote(const QString& note);

    JournalModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    QComboBox* alarmFilter() const { return alarm_; }
    QComboBox* kindFilter() const { return kind_; }
    QCheckBox* fromBox() const { return fromOn_; }
    QDateTimeEdit* fromEdit() const { return from_; }
    QCheckBox* toBox() const { return toOn_; }
    QDateTimeEdit* toEdit() const { return to_; }
    QLabel* status() const { return status_; }

private:
    QWidget* BuildFilters();
    QWidget* BuildNotes();
    void ApplyFilter();

    Journal& journal_;
    const JournalPages& pages_;
    JournalModel* model_;
    QTableView* view_ = nullptr;
    QComboBox* alarm_ = nullptr;
    QComboBox* kind_ = nullptr;
    QCheckBox* fromOn_ = nullptr;
    QDateTimeEdit* from_ = nullptr;
    QCheckBox* toOn_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QLabel* kept_ = nullptr;
    QLabel* status_ = nullptr;
};
