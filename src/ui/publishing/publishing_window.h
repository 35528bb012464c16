#pragma once

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>

#include "connection_check.h"
#include "publish_settings.h"

class PanelPublishing;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Where and how the panel publishes to an MQTT broker: the settings, a test of the
// connection, what the command line set, and what the publisher is doing. Non-modal; reads
// the publisher's status twice a second while shown.
class PublishingWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 500;

    PublishingWindow(PanelPublishing& publishing, QWidget* parent);
    ~PublishingWindow() override;

    // The settings as the fields hold them.
    PublishSettings FieldSettings() const;
    void ShowSettings(const PublishSettings& settings);
    // Puts the fields' settings in force, or says in one line why not.
    void Apply();
    // Tries the fields' settings on a thread of its own; the answer comes in one line.
    void TestConnection();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildSettings();
    QWidget* BuildStatus();
    QLineEdit* AddText(QFormLayout& form, const QString& name, const char* objectName);
    QLineEdit* AddFile(QFormLayout& form, const QString& name, const char* objectName);
    void Refresh();
    void ShowCheck(const ConnectionCheck& check);

    PanelPublishing& publishing_;
    QTimer tick_;
    QFutureWatcher<ConnectionCheck> check_;
    QCheckBox* enabled_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QCheckBox* tls_ = nullptr;
    QLineEdit* caFile_ = nullptr;
    QLineEdit* certFile_ = nullptr;
    QLineEdit* keyFile_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLineEdit* clientId_ = nullptr;
    QCheckBox* discovery_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLabel* result_ = nullptr;
    QLabel* commandLine_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* lastError_ = nullptr;
    QLabel* counters_ = nullptr;
    QLabel* note_ = nullptr;
    QFormLayout* status_ = nullptr;
};
