/*
 * Runs publishing for the panel: it chooses the settings in force, gets the password, and creates
 * the publisher that the listener feeds. Start takes the command line's settings when it gave any.
 * Otherwise it loads the kept settings and, when publishing is enabled with a user, first reads
 * the password from the keeper. Apply keeps the window's settings and hands the password to the
 * keyring. Both end in StartPublisher, which detaches the listener, replaces the publisher and
 * emits Changed.
 */
#include "panel_publishing.h"

#include <QSysInfo>

#include "password_keeper.h"
#include "publish_store.h"

PanelPublishing::PanelPublishing(const PanelClock& clock, PasswordKeeper& keeper, LineSource line,
                                 PasswordAsker asker, QObject* parent)
    : QObject(parent), listener_(clock), keeper_(keeper), line_(std::move(line)),
      asker_(std::move(asker)) {}

PanelPublishing::~PanelPublishing() {
    // publisher_ is destroyed before listener_, because members go in reverse order of
    // declaration, so the listener is detached first and never holds a pointer to a destroyed
    // publisher.
    listener_.SetPublisher(nullptr);
}

std::string PanelPublishing::DefaultPrefixNow() const {
    const Line line = line_();
    return DefaultPrefix(QSysInfo::machineHostName().toStdString(), line.portName.toStdString(),
                         line.slaveAddress);
}

PublisherStatus PanelPublishing::Status() const {
    return publisher_ ? publisher_->Status() : PublisherStatus{};
}

void PanelPublishing::Start(PublishCommandLine commandLine) {
    commandLine_ = std::move(commandLine);
    // Command-line settings are used as given: the keyring is not read, so the password is
    // whatever the command line carried.
    if (commandLine_.given) {
        settings_ = commandLine_.settings;
        StartPublisher();
        return;
    }
    settings_ = LoadPublishSettings();
    if (settings_.enabled && !settings_.user.empty()) {
        ReadPasswordThenStart();
    } else {
        StartPublisher();
    }
}

void PanelPublishing::ReadPasswordThenStart() {
    keeper_.Read(PasswordKey(settings_),
                 [this](PasswordKeeper::Outcome outcome, const QString& password) {
                     // NotFound leaves the password empty and still starts. NoKeyring asks the
                     // operator, and a declined prompt also gives an empty password.
                     if (outcome == PasswordKeeper::Outcome::Done) {
                         settings_.password = password.toStdString();
                     } else if (outcome == PasswordKeeper::Outcome::NoKeyring) {
                         const std::optional<QString> asked = asker_(settings_);
                         settings_.password = asked.value_or(QString()).toStdString();
                         passwordNote_ = tr("No keyring: the password is asked for at each start.");
                     }
                     // The publisher is created only inside the callback, that is, once the keeper
                     // has answered.
                     StartPublisher();
                 });
}

void PanelPublishing::Apply(const PublishSettings& settings) {
    settings_ = settings;
    SavePublishSettings(settings_);
    passwordNote_.clear();
    // The keyring write runs alongside the start: the publisher starts at once with the password
    // held in settings_, and a failed write only sets the note and emits Changed again.
    if (!settings_.user.empty() && !settings_.password.empty()) {
        keeper_.Write(PasswordKey(settings_), QString::fromStdString(settings_.password),
                      [this](PasswordKeeper::Outcome outcome) {
                          if (outcome != PasswordKeeper::Outcome::Done) {
                              passwordNote_ = tr("No keyring: the password is kept until the "
                                                 "panel ends and asked for at the next start.");
                              emit Changed();
                          }
                      });
    }
    StartPublisher();
}

void PanelPublishing::StartPublisher() {
    // Detaching before reset keeps the listener from reaching the old publisher while it is being
    // destroyed.
    listener_.SetPublisher(nullptr);
    publisher_.reset();
    if (settings_.enabled) {
        PublishSettings effective = settings_;
        // The default prefix is filled only in the copy given to the publisher. settings_ keeps it
        // empty, so each later start computes it again from the current host name, port and slave
        // address.
        if (effective.prefix.empty()) {
            effective.prefix = DefaultPrefixNow();
        }
        publisher_ = std::make_unique<Publisher>(effective);
        listener_.SetPublisher(publisher_.get());
    }
    emit Changed();
}
