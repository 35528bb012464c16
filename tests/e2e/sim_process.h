#pragma once

// The simulated controller as a child process: its device path is the first line it
// prints; commands go to its standard input; its standard error is the test's.
//
// Started with posix_spawn rather than QProcess: QProcess starts a child with vfork
// semantics and runs Qt's own code in it before exec, on the parent's memory, which
// leaves ThreadSanitizer's state of the parent's main thread corrupt (its locks are no
// longer seen, and every later hand-off looks like a race). posix_spawn runs only the C
// library's code in the child.
#include <QString>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_stop.h"

extern char** environ;

class SimProcess {
public:
    explicit SimProcess(const QStringList& arguments = {}) {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> words{M7_SIM_PATH};
        for (const QString& argument : arguments) {
            words.push_back(argument.toStdString());
        }
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const bool started =
            posix_spawn(&pid_, M7_SIM_PATH, &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        if (started) {
            path_ = readLine(std::chrono::seconds(5));
        } else {
            pid_ = -1;
        }
    }
    ~SimProcess() {
        ::close(stdin_);
        if (pid_ > 0) {
            StopChild(pid_, SIGTERM, std::chrono::seconds(3));
        }
        ::close(stdout_);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const QString& devicePath() const { return path_; }
    void command(const QString& line) {
        const std::string text = (line + '\n').toStdString();
        (void)!::write(stdin_, text.data(), text.size());
    }

private:
    QString readLine(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string line;
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{stdout_, POLLIN, 0};
            if (::poll(&ready, 1, 50) == 1) {
                if (::read(stdout_, &c, 1) != 1 || c == '\n') {
                    break;
                }
                line += c;
            }
        }
        return QString::fromStdString(line).trimmed();
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    QString path_;
};
