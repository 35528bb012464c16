#pragma once

// The trend window's questions to the store, answered on a thread of their own so that
// the window never waits for the disk: the latest question wins (one under way for a
// range no longer wanted is interrupted), the answer arrives on the GUI thread, and
// `busy` goes on when an answer takes longer than 200 ms and off when it comes.

#include <QObject>
#include <QString>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "history_reader.h"

class HistoryQueries : public QObject {
    Q_OBJECT
public:
    struct Question {
        std::string path;
        std::optional<HistoryLine> line; // none: the line that answered last
        std::int64_t fromMs = 0;
        std::int64_t toMs = 0;
        int columns = 0;
    };
    struct Answer {
        Question question;
        HistoryColumns columns;
        QString error; // the store could not be read; columns empty
    };

    static constexpr int kBusyAfterMs = 200;

    explicit HistoryQueries(QObject* parent = nullptr);
    ~HistoryQueries() override;

    void Ask(Question question);
    // The answer to the latest question, once `answered` has come.
    const Answer& answer() const { return answer_; }
    bool busy() const { return busy_; }

signals:
    void answered();
    void busyChanged(bool busy);

private:
    void Run();
    Answer Work(const Question& question);
    void Deliver();
    void SetBusy(bool busy);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Question> asked_;
    std::optional<Answer> done_;
    HistoryReader* running_ = nullptr;
    bool stopping_ = false;
    std::optional<HistoryReader> reader_; // the worker's
    std::string readerPath_;
    Answer answer_;
    QTimer busyTimer_;
    bool busy_ = false;
    std::thread worker_;
};
