#include "io_thread.h"

#include "handoff_sync.h"
#include "serial_io.h"

#include <QScopeGuard>
#include <exception>
#include <utility>

IoThread::IoThread(QString path, const TComm::LineSettings& line, quint32 readIntervalMs)
    : path_(std::move(path)), line_(line), readIntervalMs_(readIntervalMs) {}

IoThread::~IoThread() {
    stop();
}

std::optional<ECommsError> IoThread::openDevice() {
    std::future<std::optional<ECommsError>> opened = opened_.get_future();
    start();
    if (!isRunning() && !isFinished()) {
        return ECommsError("cannot start the I/O thread");
    }
    return opened.get();
}

bool IoThread::post(Job fn) {
    if (io_ == nullptr) {
        return false;
    }
    bool wake = false;
    {
        const std::lock_guard lock(jobsLock_);
        if (refusing_) {
            return false;
        }
        wake = jobs_.empty();
        jobs_.push_back(std::move(fn));
    }
    if (wake) {
        emit jobsWaiting();
    }
    return true;
}

void IoThread::call(const Job& fn) {
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    const bool posted = post([&fn, &ran](SerialIo& io) {
        const auto finished = qScopeGuard([&ran] { ran.set_value(); });
        fn(io);
    });
    if (posted) {
        done.wait();
    }
}

void IoThread::stop() {
    quit();
    wait();
    // Qt's wait is invisible to the thread checker: order the thread's last steps before
    // whatever the caller does next, destroying this object included.
    HandOffAcquire(this);
}

void IoThread::run() {
    {
        SerialIo io(line_, readIntervalMs_);
        forward(io);
        const std::optional<ECommsError> error = io.open(path_);
        io_ = error ? nullptr : &io;
        opened_.set_value(error);
        if (!error) {
            // A failure code means a fault ended the loop, not stop(): the opening is
            // over as if the device had gone.
            const bool failed = exec() != 0;
            io.shutDown();
            if (failed) {
                refuseJobs(io);
                emit lost();
            }
        }
    }
    // Everything of the opening is gone by now, the port's own objects included.
    HandOffRelease(this);
}

void IoThread::forward(SerialIo& io) {
    connect(&io, &SerialIo::received, this, &IoThread::received, Qt::DirectConnection);
    connect(&io, &SerialIo::lineErrors, this, &IoThread::lineErrors, Qt::DirectConnection);
    connect(&io, &SerialIo::sendEmpty, this, &IoThread::sendEmpty, Qt::DirectConnection);
    connect(&io, &SerialIo::lost, this, &IoThread::lost, Qt::DirectConnection);
    connect(this, &IoThread::jobsWaiting, &io, [this, &io] { runJobs(io); });
}

// Takes every job waiting and runs them in order; jobs handed over meanwhile wake the
// thread again.
void IoThread::runJobs(SerialIo& io) {
    std::deque<Job> batch;
    {
        const std::lock_guard lock(jobsLock_);
        batch.swap(jobs_);
    }
    for (const Job& job : batch) {
        runJob(job, io);
    }
}

// Jobs already handed over still run, on the released port where they do nothing, so
// that a caller waiting in call() is let go; later ones are refused.
void IoThread::refuseJobs(SerialIo& io) {
    {
        const std::lock_guard lock(jobsLock_);
        refusing_ = true;
    }
    runJobs(io);
}

// An exception must not reach the application's handler from this thread: that one shows
// a message box, and widgets belong to the GUI thread. It ends the opening instead, as a
// lost device does; the jobs after it still run (on a released port they do nothing), so
// that a caller waiting in call() is let go.
void IoThread::runJob(const Job& job, SerialIo& io) {
    try {
        job(io);
    } catch (const std::exception& error) {
        qWarning("serial I/O stopped: %s", error.what());
        io.abandon();
    } catch (...) {
        qWarning("serial I/O stopped: unknown error");
        io.abandon();
    }
}
