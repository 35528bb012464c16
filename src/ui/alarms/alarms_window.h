#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "alarm_board.h"
#include "journal.h"
#include "journal_model.h"

class QLabel;
class QPushButton;
class QTableView;
class AlarmListModel;
class JournalPanel;
class PanelHistory;
class ShelveDialog;

// The alarm window: the alarms that await the operator at the top, with acknowledgement
// and shelving, and the journal below. Non-modal; acknowledgements and shelving carry the
// name of the system's user. Redrawn once a second while shown.
class AlarmsWindow : public QWidget, public AlarmWatcher {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    AlarmsWindow(AlarmBoard& board, Journal& journal, const JournalPages& pages, PanelClock& clock,
                 QString user, QWidget* parent);
    ~AlarmsWindow() override;

    void AlarmsChanged() override;
    void Refresh();
    // The history store the journal is kept in (none: memory alone), and where the
    // entries older than memory's are read from.
    void SetHistory(PanelHistory* history, std::optional<OlderJournal> older);

    void AcknowledgeSelected();
    void AcknowledgeAllVisible();
    // Opens the shelving dialog for the selected alarm (or the first); shelves on OK.
    ShelveDialog* AskShelve();

    AlarmListModel* listModel() const { return listModel_; }
    QTableView* list() const { return list_; }
    JournalPanel* journal() const { return journalPanel_; }
    QPushButton* acknowledgeButton() const { return acknowledge_; }
    QPushButton* acknowledgeAllButton() const { return acknowledgeAll_; }
    QPushButton* unshelveButton() const { return unshelve_; }
    QLabel* shelvedLabel() const { return shelved_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildAlarmPart();
    QWidget* BuildButtons(QWidget* parent);
    std::vector<AlarmId> SelectedIds() const;
    void Select(const std::vector<AlarmId>& ids);
    void FillUnshelveMenu();
    void ShowShelved();
    void UpdateButtons();
    void ShowKept();

    AlarmBoard& board_;
    const Journal& journal_;
    PanelClock& clock_;
    QString user_;
    PanelHistory* history_ = nullptr;
    QTimer timer_;
    AlarmListModel* listModel_ = nullptr;
    QTableView* list_ = nullptr;
    JournalPanel* journalPanel_ = nullptr;
    QPushButton* acknowledge_ = nullptr;
    QPushButton* acknowledgeAll_ = nullptr;
    QPushButton* shelve_ = nullptr;
    QPushButton* unshelve_ = nullptr;
    QLabel* shelved_ = nullptr;
};
