// Happens-before edges for ThreadSanitizer where the hand-off between the GUI thread and
// the I/O thread runs through Qt's own locks. Debian's Qt is not instrumented, so without
// these the sanitizer sees the two ends of a hand-off as unordered. Each edge has its own
// key (the bytes handed over, the thread that ends), so that one hand-off never orders
// another. Without -fsanitize=thread both calls compile to nothing.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define M7_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define M7_TSAN 1
#endif
#endif

#ifdef M7_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

// On the sending thread, once everything handed over under key is written.
inline void HandOffRelease([[maybe_unused]] const void* key) {
#ifdef M7_TSAN
    __tsan_release(const_cast<void*>(key));
#endif
}

// On the receiving thread, before anything handed over under key is read.
inline void HandOffAcquire([[maybe_unused]] const void* key) {
#ifdef M7_TSAN
    __tsan_acquire(const_cast<void*>(key));
#endif
}
