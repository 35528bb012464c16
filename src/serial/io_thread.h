// The I/O thread of one opening. It makes the SerialIo (and with it the QSerialPort) on
// itself, opens the device, runs the event loop, and on its way out releases the device
// and destroys what it made, so that nothing of the port is touched from another thread.
#pragma once

#include "comms_error.h"
#include "tcomm.h"

#include <QByteArray>
#include <QThread>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

class SerialIo;

class IoThread : public QThread {
    Q_OBJECT
public:
    using Job = std::function<void(SerialIo&)>;

    IoThread(QString path, const TComm::LineSettings& line, quint32 readIntervalMs);
    ~IoThread() override;

    // Starts the thread and waits for the opening: the error, or nothing when open.
    std::optional<ECommsError> openDevice();
    // Hands fn to the I/O thread and returns; false when the port never opened or its
    // event loop ended on a fault. Jobs run in the order they were handed over.
    bool post(Job fn);
    // Runs fn on the I/O thread and waits for it.
    void call(const Job& fn);
    // Ends the event loop; the device is released and the thread gone when this returns.
    // Jobs not yet run are dropped.
    void stop();

signals:
    // Emitted on the I/O thread.
    void received(const QByteArray& bytes);
    void lineErrors(int errors);
    void sendEmpty();
    void lost();
    // Emitted by post() when the queue was empty: wakes the I/O thread.
    void jobsWaiting();

protected:
    void run() override;

private:
    void forward(SerialIo& io);
    void runJobs(SerialIo& io);
    void refuseJobs(SerialIo& io);
    static void runJob(const Job& job, SerialIo& io);

    const QString path_;
    const TComm::LineSettings line_;
    const quint32 readIntervalMs_;
    std::promise<std::optional<ECommsError>> opened_;
    SerialIo* io_ = nullptr; // set before opened_ is fulfilled, valid until stop()
    // The jobs handed over and not yet taken by the I/O thread. A standard mutex, so that
    // the thread checker sees each job pass from one thread to the other.
    std::mutex jobsLock_;
    std::deque<Job> jobs_;
    bool refusing_ = false; // the event loop has ended on a fault: post() takes no more
};
