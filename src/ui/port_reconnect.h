// Brings the port back after its device went away while open: once a second, just before
// the poll tick, it tries to open the port again by the name the operator gave, until it
// succeeds or is stopped, whatever made an attempt fail. A device found is then asked at
// once, not a second later.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>

class TComm;

class PortReconnect : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000; // while the poll timer is stopped
    static constexpr int kLeadMs = 50;       // how long before the poll tick to look

    PortReconnect(TComm& comm, const QTimer& pollTimer, QObject* parent = nullptr);

    // The device has gone: look for it from now on.
    void Start();
    // The operator gave up: no more attempts.
    void Stop();
    bool waiting() const { return timer_.isActive(); }

signals:
    // At the start and whenever the name looked for changes.
    void Waiting(const QString& name);
    // An attempt failed otherwise than the one before: why, in the operator's terms.
    void AttemptFailed(const QString& name, const QString& reason);
    // The waiting is over, with the port open again or not.
    void Ended(bool reopened);

private:
    void Attempt();
    void NoteName();
    void NoteFailure(const std::exception_ptr& error);
    int MsToNextAttempt() const;

    TComm& comm_;
    const QTimer& pollTimer_;
    QTimer timer_;
    QString name_;
    QString lastFailure_; // what told the last failure from others
};
