#pragma once

// The history store as the trend window shows it: the switch, where the store is (and a
// button to choose another folder), its size on disk, how far back it reaches, and
// whether it records, or why not, in one line.

#include <QTimer>
#include <QWidget>

class PanelHistory;
class QCheckBox;
class QLabel;
class QPushButton;

class HistoryBar : public QWidget {
    Q_OBJECT
public:
    explicit HistoryBar(PanelHistory& history, QWidget* parent = nullptr);

    void Refresh();
    // The one line saying whether the store records, or why not.
    QString stateText() const;
    QCheckBox* recordSwitch() const { return switch_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AskFolder();

    PanelHistory& history_;
    QCheckBox* switch_ = nullptr;
    QLabel* path_ = nullptr;
    QPushButton* folder_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* state_ = nullptr;
    QTimer timer_;
};
