// The writer of one opening. It hands the driver one hand-off at a time and keeps the
// Modbus silence between two of them, so that a receiver never takes two frames for one.
// Lives on, and is used only from, the I/O thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <optional>

class QSerialPort;

// Time on the line at 11 bits a character (start, 8 data, parity or second stop, stop).
std::chrono::microseconds TransmissionTime(qint64 bytes, quint32 baud);
// The silence that ends a frame: 3.5 characters, never less than 1.75 ms (the fixed
// value for rates above 19200); 1.75 ms when the rate is unknown.
std::chrono::microseconds InterFrameSilence(quint32 baud);

class LineWriter : public QObject {
    Q_OBJECT
public:
    explicit LineWriter(QSerialPort& port);

    // Sends bytes after everything queued before, whole, a silence after the one before.
    void queue(QByteArray bytes);
    // The rate the line runs at, for the timing; 0 when unknown.
    void setRate(quint32 baud) { baud_ = baud; }
    // Forgets what is queued and the hand-off under way.
    void clear();

signals:
    // The last hand-off queued is with the driver.
    void sendEmpty();

private:
    // Idle: the line is free. Sending: the driver takes the hand-off. Draining: it is on
    // the line. Silent: it has left the line and the silence runs.
    enum class Phase { Idle, Sending, Draining, Silent };

    void sendNext();
    void bytesWritten();
    void timeUp();
    void waitFor(std::chrono::microseconds time);

    QSerialPort& port_;
    QTimer timer_;
    std::deque<QByteArray> queue_;
    Phase phase_ = Phase::Idle;
    qint64 sending_ = 0;
    std::optional<std::chrono::steady_clock::time_point> firstBytesOut_;
    quint32 baud_ = 0;
};
