#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

#include "line_record.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class CountersTable;
class ResponseTimesTable;
class TrafficModel;

// The line settings in force, as the window shows them.
struct LineSettingsView {
    QString port;
    QString baud;
    QString format;
    QString address;
    bool open = false;
    QString publishing; // the MQTT publisher's state in one line
};

// The line made visible: settings, counters, response times and the traffic monitor.
// Non-modal; reads the record twice a second while shown and not at all while hidden.
class DiagnosticsWindow : public QWidget {
    Q_OBJECT
public:
    using SettingsSource = std::function<LineSettingsView()>;
    static constexpr int kRefreshMs = 500;

    DiagnosticsWindow(LineRecord& record, SettingsSource settings, QWidget* parent);

    // Asks where to, then writes the whole kept log there.
    void Save();
    void SaveTo(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildLinePanel();
    QWidget* BuildTrafficPanel();
    void Refresh();
    void RefreshSettings();
    void RefreshTraffic();
    void Clear();

    LineRecord& record_;
    SettingsSource settings_;
    QTimer tick_;
    TrafficModel* model_ = nullptr;
    QTableView* traffic_ = nullptr;
    CountersTable* counters_ = nullptr;
    ResponseTimesTable* times_ = nullptr;
    QLabel* port_ = nullptr;
    QLabel* baud_ = nullptr;
    QLabel* format_ = nullptr;
    QLabel* address_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* publishing_ = nullptr;
    QPushButton* pause_ = nullptr;
    QCheckBox* errorsOnly_ = nullptr;
    bool following_ = true;
};
