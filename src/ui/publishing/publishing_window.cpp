/*
 * A non-modal window to edit, test and apply broker settings and to watch the publisher. The
 * constructor builds the settings form and the status rows and fills the fields from
 * PanelPublishing's settings. It connects Refresh to Changed and to a half-second timer, which
 * runs only while the window is shown. Apply checks the fields, with the default prefix filled in,
 * and passes them on. A connection test runs CheckConnection on a pool thread through the watcher
 * check_, whose finished signal shows the answer and enables the button again.
 */
#include "publishing_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "panel_publishing.h"
#include "value_fields.h"

namespace {

QString Of(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Of(const QLineEdit* field) {
    // Text fields are trimmed; FieldSettings reads the password without this, so spaces in a
    // password are kept.
    return field->text().trimmed().toStdString();
}

} // namespace

PublishingWindow::PublishingWindow(PanelPublishing& publishing, QWidget* parent)
    : QWidget(parent, Qt::Window), publishing_(publishing), tick_(this) {
    setObjectName("publishing");
    setWindowTitle(tr("Publishing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildSettings());
    layout->addWidget(BuildStatus());
    tick_.setInterval(kRefreshMs);
    connect(&tick_, &QTimer::timeout, this, &PublishingWindow::Refresh);
    // The watcher belongs to this object, so finished, and with it ShowCheck, runs on the GUI
    // thread.
    connect(&check_, &QFutureWatcher<ConnectionCheck>::finished, this,
            [this] { ShowCheck(check_.result()); });
    connect(&publishing_, &PanelPublishing::Changed, this, &PublishingWindow::Refresh);
    ShowSettings(publishing_.settings());
}

PublishingWindow::~PublishingWindow() {
    // Blocks the GUI thread until a running connection test has returned.
    check_.waitForFinished();
}

QLineEdit* PublishingWindow::AddText(QFormLayout& form, const QString& name,
                                     const char* objectName) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    form.addRow(name, field);
    return field;
}

QLineEdit* PublishingWindow::AddFile(QFormLayout& form, const QString& name,
                                     const char* objectName) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    auto* browse = new QPushButton(tr("Browse…"));
    // The file dialog opens at the field's current text, under the row's label as its title; a
    // cancelled dialog returns an empty path and leaves the field unchanged.
    connect(browse, &QPushButton::clicked, this, [this, field, name] {
        const QString path = QFileDialog::getOpenFileName(this, name, field->text());
        if (!path.isEmpty()) {
            field->setText(path);
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(browse);
    form.addRow(name, row);
    return field;
}

QWidget* PublishingWindow::BuildSettings() {
    auto* box = new QGroupBox(tr("Broker"));
    auto* form = new QFormLayout(box);
    enabled_ = new QCheckBox(tr("Publish to an MQTT broker"));
    enabled_->setObjectName("enabled");
    form->addRow(enabled_);
    host_ = AddText(*form, tr("Host"), "host");
    port_ = new QSpinBox;
    port_->setObjectName("port");
    // The range leaves out 0 and stays within 16 bits, so the cast in FieldSettings always keeps
    // the value whole.
    port_->setRange(1, 65535);
    form->addRow(tr("Port"), port_);
    tls_ = new QCheckBox(tr("TLS (the broker's certificate is verified)"));
    tls_->setObjectName("tls");
    form->addRow(tls_);
    caFile_ = AddFile(*form, tr("CA file"), "caFile");
    caFile_->setPlaceholderText(tr("the system's certificate authorities"));
    certFile_ = AddFile(*form, tr("Client certificate"), "certFile");
    keyFile_ = AddFile(*form, tr("Client key"), "keyFile");
    user_ = AddText(*form, tr("User name"), "user");
    password_ = AddText(*form, tr("Password"), "password");
    password_->setEchoMode(QLineEdit::Password);
    prefix_ = AddText(*form, tr("Topic prefix"), "prefix");
    clientId_ = AddText(*form, tr("Client id"), "clientId");
    discovery_ = new QCheckBox(tr("Home Assistant discovery"));
    discovery_->setObjectName("discovery");
    form->addRow(discovery_);
    auto* buttons = new QHBoxLayout;
    test_ = new QPushButton(tr("Test connection"));
    test_->setObjectName("test");
    apply_ = new QPushButton(tr("Apply"));
    apply_->setObjectName("apply");
    buttons->addWidget(test_);
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    form->addRow(buttons);
    result_ = new QLabel;
    result_->setObjectName("result");
    result_->setWordWrap(true);
    form->addRow(result_);
    connect(test_, &QPushButton::clicked, this, &PublishingWindow::TestConnection);
    connect(apply_, &QPushButton::clicked, this, &PublishingWindow::Apply);
    // Moves the port between kMqttPort and kMqttTlsPort only when it holds the other default, so a
    // port the operator chose, such as 2000, stays as it is.
    connect(tls_, &QCheckBox::toggled, this, [this](bool on) {
        if (port_->value() == (on ? kMqttPort : kMqttTlsPort)) {
            port_->setValue(on ? kMqttTlsPort : kMqttPort);
        }
    });
    return box;
}

QWidget* PublishingWindow::BuildStatus() {
    auto* box = new QGroupBox(tr("Publisher"));
    auto* form = new QFormLayout(box);
    status_ = form;
    commandLine_ = AddValueRow(*form, tr("Command line"), "commandLine", ValueWrap::On);
    state_ = AddValueRow(*form, tr("State"), "state", ValueWrap::On);
    lastError_ = AddValueRow(*form, tr("Last error"), "lastError", ValueWrap::On);
    counters_ = AddValueRow(*form, tr("Messages"), "counters", ValueWrap::On);
    note_ = AddValueRow(*form, tr("Password"), "passwordNote", ValueWrap::On);
    const PublishCommandLine& line = publishing_.commandLine();
    // Three cases: no publishing option was given; options were given and accepted, shown joined
    // by "; "; or they were refused, shown with the problem.
    commandLine_->setText(!line.given              ? tr("nothing set")
                          : line.problem.isEmpty() ? line.summary.join(QLatin1String("; "))
                                                   : tr("refused: %1").arg(line.problem));
    return box;
}

PublishSettings PublishingWindow::FieldSettings() const {
    PublishSettings s;
    s.enabled = enabled_->isChecked();
    s.host = Of(host_);
    s.port = static_cast<std::uint16_t>(port_->value());
    s.tls = tls_->isChecked();
    s.caFile = Of(caFile_);
    s.certFile = Of(certFile_);
    s.keyFile = Of(keyFile_);
    s.user = Of(user_);
    s.password = password_->text().toStdString();
    s.prefix = Of(prefix_);
    s.clientId = Of(clientId_);
    s.discovery = discovery_->isChecked();
    return s;
}

void PublishingWindow::ShowSettings(const PublishSettings& s) {
    enabled_->setChecked(s.enabled);
    host_->setText(Of(s.host));
    // The spin box clamps the value to its range, so a stored 0 shows as 1.
    port_->setValue(s.port);
    tls_->setChecked(s.tls);
    caFile_->setText(Of(s.caFile));
    certFile_->setText(Of(s.certFile));
    keyFile_->setText(Of(s.keyFile));
    user_->setText(Of(s.user));
    password_->setText(Of(s.password));
    prefix_->setText(Of(s.prefix));
    clientId_->setText(Of(s.clientId));
    discovery_->setChecked(s.discovery);
}

void PublishingWindow::Apply() {
    PublishSettings settings = FieldSettings();
    // The check uses the prefix that would be in force, while the settings passed on keep it
    // empty, so the default keeps following the host and the line.
    PublishSettings effective = settings;
    if (effective.prefix.empty()) {
        effective.prefix = publishing_.DefaultPrefixNow();
    }
    // Disabled settings are applied without any check, so publishing can always be turned off.
    if (settings.enabled) {
        if (const auto problem = SettingsProblem(effective)) {
            result_->setText(*problem);
            return;
        }
    }
    publishing_.Apply(settings);
    result_->setText(settings.enabled ? tr("Publishing to %1:%2 under %3.")
                                            .arg(Of(settings.host))
                                            .arg(settings.port)
                                            .arg(Of(effective.prefix))
                                      : tr("Publishing is off."));
    // Shows the new status at once instead of waiting for the next tick.
    Refresh();
}

void PublishingWindow::TestConnection() {
    // One test at a time: a click while a test runs does nothing, and the button is also disabled
    // until it ends.
    if (check_.isRunning()) {
        return;
    }
    PublishSettings settings = FieldSettings();
    if (settings.prefix.empty()) {
        settings.prefix = publishing_.DefaultPrefixNow();
    }
    test_->setEnabled(false);
    result_->setText(tr("Connecting to %1:%2…").arg(Of(settings.host)).arg(settings.port));
    // The settings are captured by value, so the worker thread reads no widget.
    check_.setFuture(QtConcurrent::run([settings] { return CheckConnection(settings); }));
}

void PublishingWindow::ShowCheck(const ConnectionCheck& check) {
    test_->setEnabled(true);
    result_->setText(check.text);
}

void PublishingWindow::Refresh() {
    const PublisherStatus status = publishing_.Status();
    QString state = PublisherStateText(status.state);
    if (status.state == PublisherState::Waiting) {
        // For example, Waiting with retrySeconds 5 reads as the state followed by "(next attempt
        // within 5 s)".
        state = tr("%1 (next attempt within %2 s)").arg(state).arg(status.retrySeconds);
    }
    SetIfChanged(*state_, state);
    SetIfChanged(*lastError_, status.lastError.isEmpty() ? tr("none") : status.lastError);
    SetIfChanged(*counters_, tr("%1 published, %2 queued, %3 dropped")
                                 .arg(status.published)
                                 .arg(status.queued)
                                 .arg(status.dropped));
    SetIfChanged(*note_, publishing_.passwordNote());
    // The password row is shown only while there is a note, that is, only after something went
    // wrong with the keyring.
    status_->setRowVisible(note_, !note_->text().isEmpty());
}

void PublishingWindow::showEvent(QShowEvent* event) {
    // Refreshing before the timer starts means the first half second does not show old values.
    Refresh();
    tick_.start();
    QWidget::showEvent(event);
}

void PublishingWindow::hideEvent(QHideEvent* event) {
    // No polling while hidden; Changed still refreshes the fields.
    tick_.stop();
    QWidget::hideEvent(event);
}
