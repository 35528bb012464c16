#include "history_writer.h"

#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "history_files.h"

namespace {

using Steady = std::chrono::steady_clock;

// A writer kept from the lock tries again every 10 ms for about a second before it
// reports the store locked; it tries again at the next pass.
constexpr int kBusyTries = 100;
constexpr auto kBusyPause = std::chrono::milliseconds(10);
// Minutes summarized in one pass at most: a store with many unsummarized minutes (after
// a crash, or from an older panel) catches up over several passes.
constexpr std::size_t kMinutesPerPass = 240;
// Chunks of old rows removed in one pass at most, and how often to look for them.
constexpr int kRemovalsPerPass = 4;
constexpr auto kRetentionEvery = std::chrono::minutes(10);

std::int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Rows SQLite reads back whole but this panel cannot make sense of: the file is damaged
// as far as the store is concerned.
HistoryError Unreadable(const std::exception& error) {
    return {HistoryFault::Corrupt, error.what()};
}

const char* AsideReason(HistoryFault fault) {
    return fault == HistoryFault::Corrupt ? "damaged" : "not-a-store";
}

} // namespace

class HistoryWriter::Worker {
public:
    Worker(HistoryWriterConfig config, HistoryQueue& queue);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    HistoryStatus Status() const;

private:
    struct Pending {
        std::size_t line = 0; // index into lines_
        std::variant<HistoryAnswer, HistoryEvent, JournalRow, AlarmStates> row;
    };
    struct Line {
        HistoryLine line;
        std::int64_t id = 0; // in the open store; 0: not looked up yet
    };

    void Run();
    bool Idle() const;
    Steady::time_point Deadline() const;
    void Pass(HistoryQueue::Woken woken);
    void Take();
    void Keep(HistoryLine line);
    template <class Row> void Keep(Row row);
    std::size_t KeyOf(const HistoryLine& line);
    void Open(bool setAsideAllowed);
    void QueueRepairs();
    void Write();
    void WritePending();
    void CloseMinutes(bool all);
    bool CloseSomeMinutes(bool all);
    void RemoveOld();
    void Fail(const HistoryError& error, bool setAsideAllowed);
    void SetAsideAndRestart(const HistoryError& error);
    std::int64_t IdOf(std::size_t line);
    std::int64_t NowMs() const { return config_.nowMs ? config_.nowMs() : SystemNowMs(); }
    void Publish(HistoryState state, HistoryFault fault, const std::string& detail);

    const HistoryWriterConfig config_;
    HistoryQueue& queue_;
    std::optional<HistoryDb> db_;
    std::optional<FileIdentity> identity_;
    std::vector<Line> lines_{Line{}};
    std::size_t currentLine_ = 0;
    std::vector<Pending> pending_;
    std::set<std::pair<std::size_t, std::int64_t>> dirtyMinutes_;
    HistoryFault fault_ = HistoryFault::None;
    Steady::time_point retryAt_{};
    Steady::time_point retentionAt_{};
    bool removing_ = false;
    mutable std::mutex statusMutex_;
    HistoryStatus status_;
    std::thread thread_;
};

HistoryWriter::Worker::Worker(HistoryWriterConfig config, HistoryQueue& queue)
    : config_(std::move(config)), queue_(queue) {
    status_.path = config_.path;
    thread_ = std::thread([this] { Run(); });
}

HistoryWriter::Worker::~Worker() {
    queue_.Stop();
    thread_.join();
}

HistoryStatus HistoryWriter::Worker::Status() const {
    HistoryStatus status;
    {
        const std::lock_guard lock(statusMutex_);
        status = status_;
    }
    status.lost = queue_.Lost();
    status.waiting = queue_.Waiting();
    return status;
}

void HistoryWriter::Worker::Run() {
    for (;;) {
        const HistoryQueue::Woken woken = queue_.Wait(Idle(), Deadline());
        Pass(woken);
        queue_.PassDone();
        if (woken.stop) {
            return;
        }
    }
}

// Nothing to do until an answer comes: no timed wake-ups while the line is quiet.
bool HistoryWriter::Worker::Idle() const {
    return db_ && pending_.empty() && dirtyMinutes_.empty() && !removing_;
}

Steady::time_point HistoryWriter::Worker::Deadline() const {
    if (db_) {
        return Steady::now() + std::chrono::milliseconds(config_.commitIntervalMs);
    }
    return fault_ == HistoryFault::TooNew ? Steady::time_point::max() : retryAt_;
}

void HistoryWriter::Worker::Pass(HistoryQueue::Woken woken) {
    Take();
    const bool eager = woken.stop || woken.flush;
    if (!db_ && fault_ != HistoryFault::TooNew && (eager || Steady::now() >= retryAt_)) {
        Open(true);
    }
    // The file replaced or removed under the store: recording goes on in the one the
    // path names now.
    if (db_ && IdentityOf(config_.path) != identity_) {
        db_.reset();
        Open(true);
    }
    if (!db_) {
        return;
    }
    try {
        WritePending();
        CloseMinutes(woken.stop);
        RemoveOld();
        const std::lock_guard lock(statusMutex_);
        status_.sizeBytes = SizeOnDisk(config_.path);
    } catch (const SqliteError& error) {
        Fail(ClassifySqlite(error), true);
    } catch (const HistoryError& error) {
        Fail(error, true);
    } catch (const std::exception& error) {
        Fail(Unreadable(error), true);
    }
}

void HistoryWriter::Worker::Take() {
    for (HistoryItem& item : queue_.Take()) {
        std::visit([this](auto& taken) { Keep(std::move(taken)); }, item);
    }
}

void HistoryWriter::Worker::Keep(HistoryLine line) {
    currentLine_ = KeyOf(line);
}

// Built in place: GCC takes a row copied through a temporary for one read uninitialized.
template <class Row> void HistoryWriter::Worker::Keep(Row row) {
    Pending& pending = pending_.emplace_back();
    pending.line = currentLine_;
    pending.row.template emplace<Row>(std::move(row));
}

std::size_t HistoryWriter::Worker::KeyOf(const HistoryLine& line) {
    for (std::size_t key = 0; key < lines_.size(); ++key) {
        if (lines_[key].line == line) {
            return key;
        }
    }
    lines_.push_back({line, 0});
    return lines_.size() - 1;
}

std::int64_t HistoryWriter::Worker::IdOf(std::size_t line) {
    Line& entry = lines_.at(line);
    if (entry.id == 0) {
        entry.id = db_->LineId(entry.line);
    }
    return entry.id;
}

void HistoryWriter::Worker::Open(bool setAsideAllowed) {
    try {
        MakeFolderFor(config_.path);
        identity_ = IdentityOf(config_.path);
        // The last pass waits as long as any: another panel committing when this one
        // ends must not cost this one its last answers.
        db_.emplace(config_.path, [](int count) {
            if (count >= kBusyTries) {
                return false;
            }
            std::this_thread::sleep_for(kBusyPause);
            return true;
        });
        identity_ = IdentityOf(config_.path);
        for (Line& line : lines_) {
            line.id = 0;
        }
        QueueRepairs();
        retentionAt_ = Steady::now();
        const std::optional<std::int64_t> oldest = db_->Oldest();
        {
            const std::lock_guard lock(statusMutex_);
            status_.oldestMs = oldest;
            status_.sizeBytes = SizeOnDisk(config_.path);
        }
        Publish(HistoryState::Recording, HistoryFault::None, {});
    } catch (const SqliteError& error) {
        Fail(ClassifySqlite(error), setAsideAllowed);
    } catch (const HistoryError& error) {
        Fail(error, setAsideAllowed);
    } catch (const std::exception& error) {
        Fail(Unreadable(error), setAsideAllowed);
    }
}

// Minutes whose answers are in the store but whose summary is not, as a crash leaves
// them: summarized again like any minute just written.
void HistoryWriter::Worker::QueueRepairs() {
    for (const StoredLine& stored : db_->Lines()) {
        const std::size_t key = KeyOf(stored.line);
        lines_[key].id = stored.id;
        const std::int64_t from = db_->LastMinute(stored.id).value_or(INT64_MIN);
        for (const std::int64_t minute : db_->MinutesWithAnswersFrom(stored.id, from)) {
            dirtyMinutes_.insert({key, minute});
        }
    }
}

void HistoryWriter::Worker::WritePending() {
    if (pending_.empty()) {
        return;
    }
    std::uint64_t answers = 0;
    std::optional<std::int64_t> oldest;
    {
        SqliteTransaction transaction(db_->connection());
        for (const Pending& pending : pending_) {
            const std::int64_t id = IdOf(pending.line);
            if (const auto* answer = std::get_if<HistoryAnswer>(&pending.row)) {
                db_->InsertAnswer(id, *answer);
                dirtyMinutes_.insert({pending.line, FloorTo(answer->timeMs, kMinuteMs)});
                oldest = std::min(oldest.value_or(answer->timeMs), answer->timeMs);
                ++answers;
            } else if (const auto* event = std::get_if<HistoryEvent>(&pending.row)) {
                db_->InsertEvent(id, *event);
            } else if (const auto* row = std::get_if<JournalRow>(&pending.row)) {
                db_->journal().Insert(id, *row);
            } else {
                db_->journal().SaveStates(id, std::get<AlarmStates>(pending.row), NowMs());
            }
        }
        transaction.Commit();
    }
    pending_.clear();
    queue_.SetHeld(0);
    const std::lock_guard lock(statusMutex_);
    status_.written += answers;
    if (oldest && (!status_.oldestMs || *oldest < *status_.oldestMs)) {
        status_.oldestMs = oldest;
    }
}

// A minute is summarized once it is over and its last answers have been taken; one
// written to again later (the clock set back) is summarized again.
void HistoryWriter::Worker::CloseMinutes(bool all) {
    // The last pass leaves nothing unsummarized.
    while (CloseSomeMinutes(all) && all) {
    }
}

bool HistoryWriter::Worker::CloseSomeMinutes(bool all) {
    const std::int64_t closedBefore = NowMs() - kMinuteMs - config_.commitIntervalMs;
    std::vector<std::pair<std::size_t, std::int64_t>> due;
    for (const auto& minute : dirtyMinutes_) {
        if ((all || minute.second < closedBefore) && due.size() < kMinutesPerPass) {
            due.push_back(minute);
        }
    }
    if (due.empty()) {
        return false;
    }
    std::set<std::pair<std::int64_t, std::int64_t>> hours;
    SqliteTransaction transaction(db_->connection());
    for (const auto& [line, minute] : due) {
        const std::int64_t id = IdOf(line);
        db_->SummarizeMinute(id, minute);
        hours.insert({id, FloorTo(minute, kHourMs)});
    }
    for (const auto& [id, hour] : hours) {
        db_->RollUpHour(id, hour);
    }
    transaction.Commit();
    for (const auto& minute : due) {
        dirtyMinutes_.erase(minute);
    }
    return true;
}

void HistoryWriter::Worker::RemoveOld() {
    if (Steady::now() < retentionAt_) {
        return;
    }
    removing_ = true;
    for (int i = 0; i < kRemovalsPerPass && removing_; ++i) {
        removing_ = db_->RemoveOldChunk(config_.retention, NowMs());
    }
    if (!removing_) {
        retentionAt_ = Steady::now() + kRetentionEvery;
    }
    const std::optional<std::int64_t> oldest = db_->Oldest();
    const std::lock_guard lock(statusMutex_);
    status_.oldestMs = oldest;
}

void HistoryWriter::Worker::Fail(const HistoryError& reported, bool setAsideAllowed) {
    db_.reset();
    const bool maybeTheFolder = reported.fault() == HistoryFault::NoDirectory ||
                                reported.fault() == HistoryFault::ReadOnly ||
                                reported.fault() == HistoryFault::Io;
    const std::optional<HistoryError> folder =
        maybeTheFolder ? WriteProblem(config_.path) : std::nullopt;
    const HistoryError& error = folder ? *folder : reported;
    if (SetsAside(error.fault()) && setAsideAllowed) {
        SetAsideAndRestart(error);
        return;
    }
    const auto wait = error.fault() == HistoryFault::Locked
                          ? std::chrono::milliseconds(config_.commitIntervalMs)
                          : std::chrono::milliseconds(config_.retryIntervalMs);
    retryAt_ = Steady::now() + wait;
    Publish(HistoryState::Stopped, error.fault(), error.what());
}

// The file found at the path is kept under a new name beside it, and recording goes on
// in a new store. Another panel may have done so already: a file other than the one
// that failed is left where it is.
void HistoryWriter::Worker::SetAsideAndRestart(const HistoryError& error) {
    if (identity_ && IdentityOf(config_.path) == identity_) {
        try {
            const std::string aside = SetAside(config_.path, AsideReason(error.fault()),
                                               static_cast<std::time_t>(NowMs() / 1000));
            const std::lock_guard lock(statusMutex_);
            status_.setAsidePath = aside;
            status_.setAsideFault = error.fault();
        } catch (const HistoryError& renameError) {
            Fail(renameError, false);
            return;
        }
        if (config_.statusChanged) {
            config_.statusChanged();
        }
    }
    Open(false);
}

void HistoryWriter::Worker::Publish(HistoryState state, HistoryFault fault,
                                    const std::string& detail) {
    fault_ = fault;
    {
        const std::lock_guard lock(statusMutex_);
        const bool same =
            status_.state == state && status_.fault == fault && status_.detail == detail;
        status_.state = state;
        status_.fault = fault;
        status_.detail = detail;
        if (same) {
            return;
        }
    }
    if (config_.statusChanged) {
        config_.statusChanged();
    }
}

HistoryWriter::HistoryWriter(HistoryWriterConfig config)
    : queue_(config.queueCapacity), worker_(std::make_unique<Worker>(std::move(config), queue_)) {}

HistoryWriter::~HistoryWriter() = default;

void HistoryWriter::SetLine(const HistoryLine& line) {
    queue_.Push(line);
}

void HistoryWriter::Record(const HistoryAnswer& answer) {
    queue_.Push(answer);
}

void HistoryWriter::Record(const HistoryEvent& event) {
    queue_.Push(event);
}

void HistoryWriter::Record(const JournalRow& row) {
    queue_.Push(row);
}

void HistoryWriter::Record(const AlarmStates& states) {
    queue_.Push(states);
}

HistoryStatus HistoryWriter::Status() const {
    return worker_->Status();
}

void HistoryWriter::Flush() {
    queue_.Flush();
}
