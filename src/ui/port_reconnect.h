// Brings the port back after its device went away while open: once a second, just before
// the poll tick, it tries to open the port again by the name the operator gave, until it
// succeeds or is stopped. A device found is then asked at once, not a second later.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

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
    // The waiting is over, with the port open again or not.
    void Ended(bool reopened);

private:
    void Attempt();
    void NoteName();
    int MsToNextAttempt() const;

    TComm& comm_;
    const QTimer& pollTimer_;
    QTimer timer_;
    QString name_;
};
