// The reader and writer of one opening. Lives on, and is used only from, the I/O thread.
#pragma once

#include "comms_error.h"
#include "line_health.h"
#include "line_writer.h"
#include "tcomm.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <optional>

class SerialIo : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRead = 4096;

    SerialIo(const TComm::LineSettings& line, quint32 readIntervalMs);

    // Opens, locks and sets up the device; the error, or nothing when the port is open.
    std::optional<ECommsError> open(const QString& path);
    void write(const QByteArray& bytes);
    void applyLineSettings(const TComm::LineSettings& line);
    void setReadInterval(quint32 ms);
    // Drops unread input and unsent output and releases the device.
    void shutDown();
    // Ends the opening after a fault of its own: the device is released and, if it was
    // still open, reported lost.
    void abandon();

signals:
    void received(const QByteArray& bytes);
    void lineErrors(int errors);
    void sendEmpty();
    void lost();

private:
    std::optional<ECommsError> setUp(const QString& path);
    void readAvailable();
    void takeBytes(QByteArray chunk);
    void completeRead();
    void takeRate();
    void portError(QSerialPort::SerialPortError error);
    void queueCheck();
    void checkLine();
    void reportLineErrors();
    void release();

    QSerialPort port_;
    LineWriter writer_{port_};
    QTimer silence_;
    QTimer watch_;
    QByteArray pending_;
    TComm::LineSettings line_;
    std::optional<LineCounters> counters_;
    bool checkQueued_ = false;
};
