#include "tcomm.h"

#include "line_session.h"

#include <QMetaMethod>

// The design's enums and the line's plain ones name the same choices by the same values.
namespace {

template <typename Design, typename Plain> constexpr bool Same(Design design, Plain plain) {
    return static_cast<int>(design) == static_cast<int>(plain);
}

using Line = LineSettings;
using T = TComm;
static_assert(Same(T::TByteSize::_5, Line::ByteSize::_5) &&
              Same(T::TByteSize::_6, Line::ByteSize::_6) &&
              Same(T::TByteSize::_7, Line::ByteSize::_7) &&
              Same(T::TByteSize::_8, Line::ByteSize::_8));
static_assert(Same(T::TParity::None, Line::Parity::None) &&
              Same(T::TParity::Odd, Line::Parity::Odd) &&
              Same(T::TParity::Even, Line::Parity::Even) &&
              Same(T::TParity::Mark, Line::Parity::Mark) &&
              Same(T::TParity::Space, Line::Parity::Space));
static_assert(Same(T::TStopBits::_1, Line::StopBits::_1) &&
              Same(T::TStopBits::_1_5, Line::StopBits::_1_5) &&
              Same(T::TStopBits::_2, Line::StopBits::_2));
static_assert(Same(T::TDtrControl::DtrEnable, Line::DtrControl::DtrEnable) &&
              Same(T::TDtrControl::DtrDisable, Line::DtrControl::DtrDisable) &&
              Same(T::TDtrControl::DtrHandshake, Line::DtrControl::DtrHandshake));
static_assert(Same(T::TRtsControl::RtsEnable, Line::RtsControl::RtsEnable) &&
              Same(T::TRtsControl::RtsDisable, Line::RtsControl::RtsDisable) &&
              Same(T::TRtsControl::RtsHandshake, Line::RtsControl::RtsHandshake) &&
              Same(T::TRtsControl::RtsTransmissionAvailable,
                   Line::RtsControl::RtsTransmissionAvailable));

} // namespace

TComm::TComm(QObject* parent) : QObject(parent) {
    connect(&bell_, &IoBell::rung, this, &TComm::takeIoEvent, Qt::QueuedConnection);
}

TComm::~TComm() {
    ClosePort();
}

void TComm::OpenPort() {
    if (isOpen()) {
        throw ECommsError("the port is already open", ECommsError::Reason::AlreadyOpen);
    }
    io_ = std::make_unique<LineSession>(commName_, line_, timeouts_.readInterval,
                                        [bell = &bell_] { emit bell->rung(); });
    reportOnlyWhatIsListenedTo();
}

void TComm::ClosePort() {
    if (isOpen()) {
        stopIo();
    }
}

bool TComm::QueueWrite(const quint8* bytes, quint16 length) {
    if (!isOpen() || bytes == nullptr || length == 0) {
        return false;
    }
    return io_->write(LineWriter::Frame(bytes, bytes + length));
}

void TComm::setBaudRate(quint32 rate) {
    if (rate == line_.baudRate) {
        return;
    }
    line_.baudRate = rate;
    if (isOpen()) {
        io_->applySettings(line_);
    }
}

void TComm::setReadIntervalTimeout(quint32 ms) {
    timeouts_.readInterval = ms;
    if (isOpen()) {
        io_->setReadInterval(ms);
    }
}

// Qt calls this under its own lock, where no QObject function may be called: a listener
// that comes while the port is open is only switched on. One that goes leaves its events
// on until the next opening.
void TComm::connectNotify(const QMetaMethod& signal) {
    if (!isOpen()) {
        return;
    }
    if (signal == QMetaMethod::fromSignal(&TComm::OnSendDataEmpty)) {
        io_->setWanted(IoEvent::Kind::SendEmpty, true);
    } else if (signal == QMetaMethod::fromSignal(&TComm::OnReceiveError)) {
        io_->setWanted(IoEvent::Kind::LineErrors, true);
    }
}

// An event nobody listens to would still wake the GUI thread; the panel itself listens to
// neither of these.
void TComm::reportOnlyWhatIsListenedTo() {
    io_->setWanted(IoEvent::Kind::SendEmpty,
                   isSignalConnected(QMetaMethod::fromSignal(&TComm::OnSendDataEmpty)));
    io_->setWanted(IoEvent::Kind::LineErrors,
                   isSignalConnected(QMetaMethod::fromSignal(&TComm::OnReceiveError)));
}

// One ring, one event. Rings left over from an earlier opening find this one's queue, or
// none; its events went with it.
void TComm::takeIoEvent() {
    if (isOpen()) {
        if (const std::optional<IoEvent> event = io_->takeEvent()) {
            dispatch(*event);
        }
    }
}

void TComm::dispatch(const IoEvent& event) {
    switch (event.kind) {
    case IoEvent::Kind::Received:
        emit OnReceiveData(this, event.bytes.data(), static_cast<quint16>(event.bytes.size()));
        break;
    case IoEvent::Kind::LineErrors:
        emit OnReceiveError(this, event.errors);
        break;
    case IoEvent::Kind::SendEmpty:
        emit OnSendDataEmpty(this);
        break;
    case IoEvent::Kind::Lost:
        // The opening is over: its threads end and the device goes.
        stopIo();
        emit OnRequestHangup(this);
        break;
    }
}

void TComm::stopIo() {
    const std::unique_ptr<LineSession> io = std::move(io_);
}
