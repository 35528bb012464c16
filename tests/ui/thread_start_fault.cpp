#include "thread_start_fault.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {
std::atomic<bool> failing{false};
} // namespace

ThreadStartsFail::ThreadStartsFail() {
    failing = true;
}

ThreadStartsFail::~ThreadStartsFail() {
    failing = false;
}

// Found before the system's by every library of the program, sanitizers' included, which
// it calls on when no fault is asked for.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    if (failing) {
        return EAGAIN;
    }
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto system = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return system(thread, attributes, start, argument);
}
