// Ending a child process the tests started, without leaving it behind.
#pragma once

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

// Whether the child has exited (and been reaped) within the limit.
inline bool ChildExited(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid, nullptr, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Sends the signal and waits for the child; SIGKILL if it lingers past the grace.
inline void StopChild(pid_t pid, int signal, std::chrono::milliseconds grace) {
    ::kill(pid, signal);
    if (!ChildExited(pid, grace)) {
        ::kill(pid, SIGKILL);
        ChildExited(pid, grace);
    }
}
