/*
 * Answers questions to the store one at a time on a worker thread and keeps only the latest. Ask
 * replaces the pending question under mutex_, interrupts the reader working on the previous one
 * and wakes Run. Run takes the question and lets Work read the store outside the lock. The answer
 * goes into done_ only if no newer question came meanwhile, and Deliver is then queued onto the
 * GUI thread, where it moves the answer into answer_, clears busy and emits answered. The reader
 * stays open across questions to the same path.
 */
#include "history_queries.h"

#include <QMetaObject>

#include "history_text.h"

HistoryQueries::HistoryQueries(QObject* parent) : QObject(parent) {
    busyTimer_.setSingleShot(true);
    // busy goes on only when no answer comes within 200 ms of a question; Deliver stops the timer.
    busyTimer_.setInterval(kBusyAfterMs);
    connect(&busyTimer_, &QTimer::timeout, this, [this] { SetBusy(true); });
    worker_ = std::thread([this] { Run(); });
}

HistoryQueries::~HistoryQueries() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (running_ != nullptr) {
            running_->Interrupt();
        }
    }
    wake_.notify_one();
    worker_.join();
}

void HistoryQueries::Ask(Question question) {
    {
        const std::lock_guard lock(mutex_);
        asked_ = std::move(question);
        if (running_ != nullptr) {
            running_->Interrupt();
        }
    }
    wake_.notify_one();
    // The timer is not restarted while it is already counting or once busy is on, so a quick run
    // of questions does not hold busy back.
    if (!busyTimer_.isActive() && !busy_) {
        busyTimer_.start();
    }
}

void HistoryQueries::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || asked_; });
        if (stopping_) {
            return;
        }
        // The question is taken out before unlocking, so a new Ask can fill asked_ while this one
        // is worked on.
        const Question question = std::move(*asked_);
        asked_.reset();
        lock.unlock();
        Answer answer = Work(question);
        lock.lock();
        running_ = nullptr;
        // An answer to a question already replaced is not wanted.
        if (!asked_ && !stopping_) {
            done_ = std::move(answer);
            QMetaObject::invokeMethod(this, &HistoryQueries::Deliver, Qt::QueuedConnection);
        }
    }
}

HistoryQueries::Answer HistoryQueries::Work(const Question& question) {
    Answer answer{question, {}, {}};
    try {
        if (!reader_ || readerPath_ != question.path) {
            reader_.reset();
            reader_.emplace(question.path);
            readerPath_ = question.path;
        }
        {
            const std::lock_guard lock(mutex_);
            // A question that came while the reader was opening makes this one useless. running_
            // is set only under the lock, so Ask and the destructor interrupt a live reader only.
            if (asked_ || stopping_) {
                return answer;
            }
            running_ = &*reader_;
        }
        const std::optional<std::int64_t> line =
            question.line ? reader_->FindLine(*question.line) : reader_->LatestLine();
        answer.columns =
            line ? reader_->Columns(*line, question.fromMs, question.toMs, question.columns)
                 : HistoryColumns{question.fromMs, question.toMs, {}, {}};
    } catch (const HistoryError& error) {
        // A failed reader is dropped, so the next question opens the store again.
        reader_.reset();
        answer.error = HistoryText::Fault(error.fault(), QString::fromUtf8(error.what()),
                                          QString::fromStdString(question.path));
    } catch (const SqliteError& error) {
        reader_.reset();
        const HistoryError classified = ClassifySqlite(error);
        answer.error = HistoryText::Fault(classified.fault(), QString::fromUtf8(error.what()),
                                          QString::fromStdString(question.path));
    }
    return answer;
}

void HistoryQueries::Deliver() {
    {
        const std::lock_guard lock(mutex_);
        // Deliver can be queued twice before it runs; the later call finds done_ empty and does
        // nothing.
        if (!done_) {
            return;
        }
        answer_ = std::move(*done_);
        done_.reset();
    }
    busyTimer_.stop();
    SetBusy(false);
    emit answered();
}

void HistoryQueries::SetBusy(bool busy) {
    if (busy != busy_) {
        busy_ = busy;
        emit busyChanged(busy);
    }
}
