// The system calls the serial component makes, counted and failed at will. The test program
// is linked with each of them wrapped (ld --wrap), so that every such call made by code
// linked into it, the component's included, comes here first; Qt's own calls do not.
#pragma once

#include <functional>

namespace SystemCalls {

enum class Call { Fcntl, Ioctl, Tcsetattr, Sigaction, Read, PthreadKill, ListProcesses };
// ListProcesses is opendir("/proc"): the start of a look through every process.

// While one lives, each call of the kind fails with error; for fcntl and ioctl only those
// with the command or request given.
class Failing {
public:
    Failing(Call call, int error, long request = -1);
    ~Failing();
    Failing(const Failing&) = delete;
    Failing& operator=(const Failing&) = delete;

private:
    Call call_;
};

// While one lives, hook runs on the calling thread before (or after) each call of the kind,
// with the call's first argument (the descriptor, the thread signalled) and second (the
// command, request or signal).
class Hook {
public:
    using Function = std::function<void(long first, long second)>;
    enum class When { Before, After };
    Hook(Call call, When when, Function hook);
    ~Hook();
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

private:
    Call call_;
    When when_;
};

// Calls of the kind made since the program started.
int Count(Call call);

} // namespace SystemCalls
