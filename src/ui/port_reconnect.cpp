#include "port_reconnect.h"

#include "tcomm.h"

PortReconnect::PortReconnect(TComm& comm, QObject* parent)
    : QObject(parent), comm_(comm), timer_(this) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &PortReconnect::Attempt);
}

// No attempt at once: the device has only just gone.
void PortReconnect::Start() {
    name_ = comm_.commName();
    emit Waiting(name_);
    timer_.start();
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
        return;
    }
    timer_.stop();
    emit Ended(true);
}

void PortReconnect::NoteName() {
    if (comm_.commName() != name_) {
        name_ = comm_.commName();
        emit Waiting(name_);
    }
}
