#include "port_reconnect.h"

#include "tcomm.h"

PortReconnect::PortReconnect(TComm& comm, const QTimer& pollTimer, QObject* parent)
    : QObject(parent), comm_(comm), pollTimer_(pollTimer), timer_(this) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PortReconnect::Attempt);
}

// No attempt at once: the device has only just gone.
void PortReconnect::Start() {
    name_ = comm_.commName();
    emit Waiting(name_);
    timer_.start(MsToNextAttempt());
}

void PortReconnect::Stop() {
    if (waiting()) {
        timer_.stop();
        emit Ended(false);
    }
}

// The name is read at every attempt: CommName is what the operator has in the port
// box, and a by-id link is resolved afresh, so it follows the adapter to a new tty.
// A failure is expected while the device is away and is not reported.
void PortReconnect::Attempt() {
    NoteName();
    try {
        comm_.OpenPort();
    } catch (const ECommsError&) {
        timer_.start(MsToNextAttempt());
        return;
    }
    emit Ended(true);
}

// Just before the next poll tick, and never twice within one tick interval.
int PortReconnect::MsToNextAttempt() const {
    const int toPoll = pollTimer_.remainingTime();
    if (!pollTimer_.isActive() || toPoll < 0) {
        return kIntervalMs;
    }
    const int ms = toPoll - kLeadMs;
    return ms < kLeadMs ? ms + pollTimer_.interval() : ms;
}

void PortReconnect::NoteName() {
    if (comm_.commName() != name_) {
        name_ = comm_.commName();
        emit Waiting(name_);
    }
}
