#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "block_quality.h"
#include "line_record.h"
#include "panel_clock.h"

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

// The line made visible: settings, each block's quality, counters, response times and the
// traffic monitor. Non-modal; reads the record and the quality twice a second while shown
// and not at all while hidden.
class DiagnosticsWindow : public QWidget {
    Q_OBJECT
public:
    using SettingsSource = std::function<LineSettingsView()>;
    static constexpr int kRefreshMs = 500;

    DiagnosticsWindow(LineRecord& record, const BlockQuality& quality, PanelClock& clock,
                      SettingsSource settings, QWidget* parent);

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
    void RefreshQuality();
    void RefreshTraffic();
    void Clear();

    LineRecord& record_;
    const BlockQuality& quality_;
    PanelClock& clock_;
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
    std::array<QLabel*, kBlockCount> blocks_{};
    QLabel* publishing_ = nullptr;
    QPushButton* pause_ = nullptr;
    QCheckBox* errorsOnly_ = nullptr;
    bool following_ = true;
};
