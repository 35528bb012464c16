#pragma once

// Publishing as the panel runs it: the settings in force (from the command line, else as
// kept), the password from the keyring (or asked for at start without one), the publisher
// and its listener on the panel's answers and line changes.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "publish_command_line.h"
#include "publish_listener.h"
#include "publisher.h"

class PasswordKeeper;

class PanelPublishing : public QObject {
    Q_OBJECT
public:
    struct Line {
        QString portName;
        int slaveAddress = 0;
    };
    using LineSource = std::function<Line()>;
    // Asks the operator for the password of the user; nothing if they declined.
    using PasswordAsker = std::function<std::optional<QString>(const PublishSettings&)>;

    PanelPublishing(const PanelClock& clock, PasswordKeeper& keeper, LineSource line,
                    PasswordAsker asker, QObject* parent = nullptr);
    ~PanelPublishing() override;

    // Starts what the command line (when it gave any publishing option) or else the kept
    // settings ask for.
    void Start(PublishCommandLine commandLine = {});
    // The window's settings: kept (the password in the keyring) and put in force.
    void Apply(const PublishSettings& settings);

    PanelListener& listener() { return listener_; }
    // An entry of the panel's journal, for <prefix>/events.
    void Event(PublishEvent event) { listener_.Event(std::move(event)); }

    const PublishSettings& settings() const { return settings_; }
    const PublishCommandLine& commandLine() const { return commandLine_; }
    // The prefix the panel would use now when none is set.
    std::string DefaultPrefixNow() const;
    PublisherStatus Status() const;
    // What became of the password: empty while all is well.
    const QString& passwordNote() const { return passwordNote_; }

signals:
    void Changed();

private:
    void StartPublisher();
    void ReadPasswordThenStart();

    PublishListener listener_;
    PasswordKeeper& keeper_;
    PublishCommandLine commandLine_;
    LineSource line_;
    PasswordAsker asker_;
    PublishSettings settings_;
    std::unique_ptr<Publisher> publisher_;
    QString passwordNote_;
};
