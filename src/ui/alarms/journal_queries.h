#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class JournalReader;

// The alarm journal's questions to the history store, answered in order on a thread of
// their own, so that nothing on the GUI thread waits for the disk. Each question is work
// done with a reader of the store (opened once, again after a failure); what the work
// returns runs on the GUI thread, unless this object is gone by then.
class JournalQueries : public QObject {
    Q_OBJECT
public:
    // reader: none when the store could not be read; error: why, in the operator's words.
    using Work = std::function<std::function<void()>(JournalReader* reader, const QString& error)>;

    explicit JournalQueries(QObject* parent = nullptr);
    ~JournalQueries() override;

    void Ask(std::string path, Work work);

private:
    struct Question {
        std::string path;
        Work work;
    };

    void Run();
    std::function<void()> Answer(const Question& question);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Question> asked_;
    bool stopping_ = false;
    std::unique_ptr<JournalReader> reader_; // the worker's
    std::string readerPath_;
    std::thread worker_;
};
