#pragma once

#include <QWidget>
#include <optional>

#include "journal.h"
#include "journal_model.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTableView;

// The journal part of the alarm window: every transition and event, newest first, read in
// pages; filters by alarm, by kind and by time range; export of what passes the filters.
class JournalPanel : public QWidget {
    Q_OBJECT
public:
    JournalPanel(Journal& journal, const JournalPages& pages, QWidget* parent);
    ~JournalPanel() override;

    // Asks where to, then writes the entries that pass the filters there.
    void AskExportCsv();
    // Writes the entries that pass the filters, those of earlier runs too when the store
    // is there (read on its thread); `exported` says how it went, as the window does.
    void ExportCsvTo(const QString& path);
    // Says where the journal is kept.
    void SetKeptNote(const QString& note);
    // Where the entries older than memory's are; none: memory alone.
    void SetOlder(std::optional<OlderJournal> older);

    JournalModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    QComboBox* alarmFilter() const { return alarm_; }
    QComboBox* kindFilter() const { return kind_; }
    QCheckBox* fromBox() const { return fromOn_; }
    QDateTimeEdit* fromEdit() const { return from_; }
    QCheckBox* toBox() const { return toOn_; }
    QDateTimeEdit* toEdit() const { return to_; }
    QLabel* status() const { return status_; }

signals:
    // Empty on success, else the reason.
    void exported(const QString& failure);

private:
    QWidget* BuildFilters();
    QWidget* BuildNotes();
    void ApplyFilter();
    std::vector<JournalEntry> MemoryRows() const;
    void Exported(const QString& path, const QString& failure, const QString& storeError);

    Journal& journal_;
    const JournalPages& pages_;
    JournalModel* model_;
    std::optional<OlderJournal> older_;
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
