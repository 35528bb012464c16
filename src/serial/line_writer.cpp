#include "line_writer.h"

#include <QSerialPort>
#include <algorithm>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

using std::chrono::microseconds;
using Clock = std::chrono::steady_clock;

constexpr qint64 kBitsPerCharacter = 11;
constexpr microseconds kLeastSilence{1750};

// Bytes the driver still holds; a pseudo-terminal holds none.
qint64 OutputQueued(int fd) {
    int queued = 0;
    return ::ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

} // namespace

microseconds TransmissionTime(qint64 bytes, quint32 baud) {
    if (baud == 0) {
        return microseconds(0);
    }
    const qint64 bitMicros = bytes * kBitsPerCharacter * 1'000'000;
    return microseconds((bitMicros + baud - 1) / baud);
}

microseconds InterFrameSilence(quint32 baud) {
    if (baud == 0) {
        return kLeastSilence;
    }
    // 3.5 characters: 38.5 bits.
    const qint64 bitMicros = 7 * kBitsPerCharacter * 1'000'000 / 2;
    return std::max(kLeastSilence, microseconds((bitMicros + baud - 1) / baud));
}

LineWriter::LineWriter(QSerialPort& port) : port_(port) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LineWriter::timeUp);
    connect(&port_, &QSerialPort::bytesWritten, this, &LineWriter::bytesWritten);
}

void LineWriter::queue(QByteArray bytes) {
    queue_.push_back(std::move(bytes));
    if (phase_ == Phase::Idle) {
        sendNext();
    }
}

void LineWriter::clear() {
    timer_.stop();
    queue_.clear();
    phase_ = Phase::Idle;
}

void LineWriter::sendNext() {
    if (queue_.empty()) {
        phase_ = Phase::Idle;
        return;
    }
    const QByteArray bytes = std::move(queue_.front());
    queue_.pop_front();
    phase_ = Phase::Sending;
    sending_ = bytes.size();
    firstBytesOut_.reset();
    if (port_.write(bytes) != bytes.size()) {
        clear();
    }
}

// The hand-off's time on the line counts from its first bytes with the driver, never from
// the call that queued them: the event loop may have been late.
void LineWriter::bytesWritten() {
    if (phase_ != Phase::Sending) {
        return;
    }
    if (!firstBytesOut_) {
        firstBytesOut_ = Clock::now();
    }
    if (port_.bytesToWrite() > 0) {
        return;
    }
    if (queue_.empty()) {
        emit sendEmpty();
    }
    phase_ = Phase::Draining;
    const auto onLine = *firstBytesOut_ + TransmissionTime(sending_, baud_) - Clock::now();
    const auto queued = TransmissionTime(OutputQueued(static_cast<int>(port_.handle())), baud_);
    waitFor(std::max(std::chrono::duration_cast<microseconds>(onLine), queued));
}

// Draining: whatever the driver still holds is waited for on the timer, the last
// characters (a UART's own buffer) by the kernel's drain. Then the silence.
void LineWriter::timeUp() {
    const int fd = static_cast<int>(port_.handle());
    if (phase_ == Phase::Draining) {
        if (const qint64 queued = OutputQueued(fd); queued > 0) {
            waitFor(TransmissionTime(queued, baud_));
            return;
        }
        ::tcdrain(fd);
        phase_ = Phase::Silent;
        waitFor(InterFrameSilence(baud_));
    } else if (phase_ == Phase::Silent) {
        sendNext();
    }
}

// Rounded up: a timer a little late keeps the silence, one a little early would not.
void LineWriter::waitFor(microseconds time) {
    timer_.start(std::chrono::ceil<std::chrono::milliseconds>(std::max(time, microseconds(0))));
}
