#include "port_reconnect.h"

#include "open_failure.h"
#include "tcomm.h"

namespace {

// What tells one failure from another, cheaply: its text, and for a device another program
// holds, which program.
QString FailureKey(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ECommsError& comms) {
        const qint64 holder = comms.holder() ? comms.holder()->pid : 0;
        return QStringLiteral("%1 %2").arg(QString::fromStdString(comms.what())).arg(holder);
    } catch (const std::exception& other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
    }
    return QStringLiteral("?");
}

} // namespace

PortReconnect::PortReconnect(TComm& comm, const QTimer& pollTimer, QObject* parent)
    : QObject(parent), comm_(comm), pollTimer_(pollTimer), timer_(this) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PortReconnect::Attempt);
}

// No attempt at once: the device has only just gone.
void PortReconnect::Start() {
    name_ = comm_.commName();
    lastFailure_.clear();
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
// A failure is expected while the device is away, and any failure is tried again.
void PortReconnect::Attempt() {
    NoteName();
    try {
        comm_.OpenPort();
    } catch (...) {
        NoteFailure(std::current_exception());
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

// Said once for each new reason: the reason's text lists the devices present, which is
// looked for only then, not once a second.
void PortReconnect::NoteFailure(const std::exception_ptr& error) {
    QString key = FailureKey(error);
    if (key != lastFailure_) {
        lastFailure_ = std::move(key);
        emit AttemptFailed(name_, OpenFailure::Reason(error));
    }
}

void PortReconnect::NoteName() {
    if (comm_.commName() != name_) {
        name_ = comm_.commName();
        emit Waiting(name_);
    }
}
