/*
 * Gives each wrapped system call its test behaviour: the wrapper counts the call, runs any hook
 * set for that kind, and either fails with the set error or calls the real function. Failing and
 * Hook objects write into one shared State under its mutex for as long as they live. Counts are
 * atomic, so they are kept without the lock. Made does the per-call work: its constructor counts,
 * picks the failure and runs the before hook. Its destructor runs the after hook once the real
 * call has returned.
 */
#include "system_calls.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>

extern "C" {
// With ld --wrap these names are bound to the library's own functions, so calling them skips the
// wrappers below.
int __real_fcntl(int fd, int command, ...);
int __real_ioctl(int fd, unsigned long request, ...);
int __real_tcsetattr(int fd, int when, const termios* line);
int __real_sigaction(int signal, const struct sigaction* action, struct sigaction* before);
ssize_t __real_read(int fd, void* into, size_t count);
int __real_pthread_kill(pthread_t thread, int signal);
DIR* __real_opendir(const char* path);
}

namespace SystemCalls {
namespace {

// Relies on ListProcesses being the last enumerator, so every Call indexes the arrays.
constexpr std::size_t kCalls = static_cast<std::size_t>(Call::ListProcesses) + 1;

struct Fault {
    int error;
    long request;
};

struct Hooks {
    Hook::Function before;
    Hook::Function after;
};

struct State {
    std::mutex mutex;
    std::array<std::optional<Fault>, kCalls> faults;
    std::array<Hooks, kCalls> hooks;
    std::array<std::atomic<int>, kCalls> counts{};
};

// A function-local static, built on first use by whichever wrapper, Failing or Hook reaches it
// first.
State& Calls() {
    static State state;
    return state;
}

std::size_t Index(Call call) {
    return static_cast<std::size_t>(call);
}

// Counts the call and runs its hook; the error it is to fail with, or 0.
class Made {
public:
    // Hooks are copied under the lock and run after it is released, so a hook that blocks for
    // seconds, as the reader-holding one does, stops no other thread's calls. A fault with a
    // negative request matches every call; otherwise only a call whose second argument equals it,
    // such as F_SETFL for fcntl.
    Made(Call call, long first, long second) : call_(call), first_(first), second_(second) {
        State& state = Calls();
        ++state.counts[Index(call)];
        Hook::Function before;
        {
            const std::lock_guard lock(state.mutex);
            before = state.hooks[Index(call)].before;
            const std::optional<Fault>& fault = state.faults[Index(call)];
            if (fault && (fault->request < 0 || fault->request == second)) {
                error_ = fault->error;
            }
        }
        if (before) {
            before(first, second);
        }
    }
    ~Made() {
        State& state = Calls();
        Hook::Function after;
        {
            const std::lock_guard lock(state.mutex);
            after = state.hooks[Index(call_)].after;
        }
        // errno is saved around the after hook so the caller still sees the error the real call
        // left.
        if (after) {
            const int error = errno;
            after(first_, second_);
            errno = error;
        }
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;

    // True when the call is to fail; errno is set for it.
    bool fails() const {
        // errno is set only for a failing call, so a passing call leaves errno to the real
        // function.
        if (error_ != 0) {
            errno = error_;
        }
        return error_ != 0;
    }

private:
    Call call_;
    long first_;
    long second_;
    int error_ = 0;
};

// The single variadic argument is read as a pointer and passed on unchanged to the real call.
void* Argument(va_list arguments) {
    return va_arg(arguments, void*);
}

} // namespace

// One fault per kind: a later Failing for the same call replaces the earlier one's, and either
// destructor clears it.
Failing::Failing(Call call, int error, long request) : call_(call) {
    const std::lock_guard lock(Calls().mutex);
    Calls().faults[Index(call)] = Fault{error, request};
}

Failing::~Failing() {
    const std::lock_guard lock(Calls().mutex);
    Calls().faults[Index(call_)].reset();
}

Hook::Hook(Call call, When when, Function hook) : call_(call), when_(when) {
    const std::lock_guard lock(Calls().mutex);
    Hooks& hooks = Calls().hooks[Index(call)];
    (when == When::Before ? hooks.before : hooks.after) = std::move(hook);
}

Hook::~Hook() {
    const std::lock_guard lock(Calls().mutex);
    Hooks& hooks = Calls().hooks[Index(call_)];
    (when_ == When::Before ? hooks.before : hooks.after) = nullptr;
}

int Count(Call call) {
    return Calls().counts[Index(call)];
}

} // namespace SystemCalls

using SystemCalls::Call;
using SystemCalls::Made;

extern "C" {

int __wrap_fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = SystemCalls::Argument(arguments);
    va_end(arguments);
    // Made lives until the return, so the after hook runs once the real fcntl has returned.
    const Made made(Call::Fcntl, fd, command);
    return made.fails() ? -1 : __real_fcntl(fd, command, argument);
}

int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = SystemCalls::Argument(arguments);
    va_end(arguments);
    const Made made(Call::Ioctl, fd, static_cast<long>(request));
    return made.fails() ? -1 : __real_ioctl(fd, request, argument);
}

int __wrap_tcsetattr(int fd, int when, const termios* line) {
    const Made made(Call::Tcsetattr, fd, when);
    return made.fails() ? -1 : __real_tcsetattr(fd, when, line);
}

int __wrap_sigaction(int signal, const struct sigaction* action, struct sigaction* before) {
    const Made made(Call::Sigaction, signal, 0);
    return made.fails() ? -1 : __real_sigaction(signal, action, before);
}

ssize_t __wrap_read(int fd, void* into, size_t count) {
    // Hooks on read get only the descriptor; the second argument is always 0.
    const Made made(Call::Read, fd, 0);
    return made.fails() ? -1 : __real_read(fd, into, count);
}

// pthread_kill reports its error as its result, not in errno.
int __wrap_pthread_kill(pthread_t thread, int signal) {
    // The thread is passed as a long, which hooks compare back against a pthread_t.
    const Made made(Call::PthreadKill, static_cast<long>(thread), signal);
    return made.fails() ? errno : __real_pthread_kill(thread, signal);
}

DIR* __wrap_opendir(const char* path) {
    // Only opendir("/proc") is counted and can fail; every other directory goes straight to the
    // real call.
    if (std::strcmp(path, "/proc") != 0) {
        return __real_opendir(path);
    }
    const Made made(Call::ListProcesses, 0, 0);
    return made.fails() ? nullptr : __real_opendir(path);
}

} // extern "C"
