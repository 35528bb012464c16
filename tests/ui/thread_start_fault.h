// Makes every start of a thread in this program fail while one lives, as when the system's
// limit on threads has been reached: std::thread throws std::system_error (EAGAIN). The
// program's own pthread_create stands in front of the system's to do it.
#pragma once

class ThreadStartsFail {
public:
    ThreadStartsFail();
    ~ThreadStartsFail();
    ThreadStartsFail(const ThreadStartsFail&) = delete;
    ThreadStartsFail& operator=(const ThreadStartsFail&) = delete;
};
