/*
 * Answers questions about the history store one at a time, in the order asked, on a worker thread
 * that the constructor starts. Ask queues a path and its work under the mutex and wakes the
 * worker. Run takes each question, calls Answer with the lock released, and posts whatever the
 * work returns to this object's thread. The reader is kept between questions for the same path and
 * dropped after any store error.
 */
#include "journal_queries.h"

#include <QMetaObject>

#include "history_text.h"
#include "journal_reader.h"

JournalQueries::JournalQueries(QObject* parent) : QObject(parent) {
    worker_ = std::thread([this] { Run(); });
}

JournalQueries::~JournalQueries() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex so the worker's wait cannot miss it; questions still queued when it
        // is seen are not answered.
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void JournalQueries::Ask(std::string path, Work work) {
    {
        const std::lock_guard lock(mutex_);
        asked_.push_back({std::move(path), std::move(work)});
    }
    wake_.notify_one();
}

void JournalQueries::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !asked_.empty(); });
        if (stopping_) {
            return;
        }
        const Question question = std::move(asked_.front());
        asked_.pop_front();
        // Released while answering, so Ask can queue more during a slow read.
        lock.unlock();
        std::function<void()> done = Answer(question);
        if (done) {
            QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
        }
        lock.lock();
    }
}

std::function<void()> JournalQueries::Answer(const Question& question) {
    const QString path = QString::fromStdString(question.path);
    try {
        // Opened again only for another path, or when the last error dropped it.
        if (!reader_ || readerPath_ != question.path) {
            reader_.reset();
            reader_ = std::make_unique<JournalReader>(question.path);
            readerPath_ = question.path;
        }
        return question.work(reader_.get(), {});
    } catch (const HistoryError& error) {
        reader_.reset();
        return question.work(nullptr, HistoryText::Fault(error.fault(), error.what(), path));
    } catch (const SqliteError& error) {
        reader_.reset();
        const HistoryError classified = ClassifySqlite(error);
        return question.work(nullptr,
                             HistoryText::Fault(classified.fault(), classified.what(), path));
    }
}
