// A recording process killed with SIGKILL, twenty times over one store: each time the
// store opens, passes SQLite's integrity check, holds every answer up to its last
// commit without a hole, and has lost no more than the answers of the last commit
// interval. The summaries the kills left unwritten are written when the store is next
// opened. The recorder commits every 250 ms here (the panel: every second), so that
// twenty kills at random times within a second each find answers uncommitted.
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sqlite_db.h"
#include "store_fixture.h"

extern char** environ;

namespace {

constexpr std::int64_t kPeriodMs = 5;
constexpr std::int64_t kCommitMs = 250;
// What a kill may cost: the answers since the last commit, plus the time the commit
// itself and a busy machine take.
constexpr std::int64_t kLossAllowedMs = kCommitMs + 500;
const HistoryLine kKilled{"/dev/killed", 1};

std::int64_t WallNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The recorder as a child process; its first line of output says it records.
class Recorder {
public:
    explicit Recorder(const std::string& path) {
        int out[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string program = M7_RECORDER_PATH;
        std::string target = path;
        std::string period = std::to_string(kPeriodMs);
        std::string commit = std::to_string(kCommitMs);
        char* argv[] = {program.data(), target.data(), period.data(), commit.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~Recorder() {
        Kill();
        ::close(out_);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The wall time of the first answer, once the recorder says it records.
    std::optional<std::int64_t> Ready() {
        std::string line;
        pollfd in{out_, POLLIN, 0};
        char c = 0;
        while (::poll(&in, 1, 10'000) > 0 && ::read(out_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        if (line.rfind("ready ", 0) != 0) {
            return std::nullopt;
        }
        return std::stoll(line.substr(6));
    }
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

} // namespace

TEST(StoreCrash, TwentyKillsWhileRecording) {
    ScratchDir dir;
    const std::string path = dir / "history.sqlite";
    std::mt19937 random(25);
    std::uniform_int_distribution<int> runMs(150, 900);
    std::int64_t worstLossMs = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        Recorder recorder(path);
        const std::optional<std::int64_t> firstMs = recorder.Ready();
        ASSERT_TRUE(firstMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(runMs(random)));
        const std::int64_t killedMs = WallNowMs();
        recorder.Kill();

        {
            SqliteDb db(path, SQLITE_OPEN_READONLY);
            EXPECT_EQ(db.QueryText("PRAGMA integrity_check"), "ok");
        }
        const std::vector<HistoryAnswer> kept = StoredAnswers(path, kKilled, *firstMs);
        const std::int64_t lastMs = kept.empty() ? *firstMs - kPeriodMs : kept.back().timeMs;
        EXPECT_EQ(static_cast<std::int64_t>(kept.size()), (lastMs - *firstMs) / kPeriodMs + 1)
            << "a hole among the answers kept";
        EXPECT_LE(killedMs - lastMs, kLossAllowedMs);
        worstLossMs = std::max(worstLossMs, killedMs - lastMs);
    }
    std::printf("most lost by a kill: the last %lld ms of answers\n",
                static_cast<long long>(worstLossMs));

    { HistoryWriter writer(TestConfig(path)); }
    HistoryReader reader(path);
    const std::int64_t line = reader.FindLine(kKilled).value();
    std::map<std::int64_t, std::uint32_t> perMinute;
    reader.ForEachAnswer(line, INT64_MIN, INT64_MAX, [&](const HistoryAnswer& answer) {
        ++perMinute[FloorTo(answer.timeMs, kMinuteMs)];
        return true;
    });
    for (const auto& [minute, answers] : perMinute) {
        const HistoryColumns columns = reader.Columns(line, minute, minute + kMinuteMs, 1);
        std::uint32_t summarized = 0;
        for (const auto& block : columns.blocks) {
            summarized += block[0].count;
        }
        EXPECT_EQ(summarized, answers) << "minute " << minute;
    }
}
