#include "read_timing.h"

namespace {
constexpr std::uint32_t kTenthMs = 100;
constexpr std::uint32_t kMaxTenths = 255;
// A read returns once VMIN bytes are in, and the kernel's terminal layer (since Linux 5.11)
// passes a reader at most 64 bytes a turn whatever VMIN says. With VMIN 64 the rule is the
// same on every kernel: fewer than 64 bytes means the timer ended the read; 64 may have
// more behind them, which the next read takes.
constexpr cc_t kMostAtOnce = 64;
} // namespace

// With the interval 0 a read ends with whatever has come, which VMIN 1 and VTIME 0 say.
ReadTiming ReadTimingFor(std::uint32_t intervalMs) {
    if (intervalMs == 0) {
        return {};
    }
    const std::uint32_t tenths = intervalMs / kTenthMs;
    if (intervalMs % kTenthMs != 0 || tenths > kMaxTenths) {
        return {1, 0, false};
    }
    return {kMostAtOnce, static_cast<cc_t>(tenths), true};
}
