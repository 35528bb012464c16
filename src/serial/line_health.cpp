/*
 * Detects loss of an open line, and turns the driver's error counters into LineErrors bits by
 * comparing two TIOCGICOUNT readings.
 */
#include "line_health.h"

#include "line_settings.h"

#include <cerrno>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

bool LineLost(int fd) {
    termios line{};
    // Only these errno values count as loss; any other tcgetattr failure falls through to the poll
    // check.
    if (tcgetattr(fd, &line) != 0 && (errno == EIO || errno == ENXIO || errno == ENODEV)) {
        return true;
    }
    // No events are requested and the timeout is zero, so poll returns at once, and only HUP, ERR
    // or NVAL in revents mark the line as lost.
    pollfd probe{fd, 0, 0};
    return ::poll(&probe, 1, 0) == 1 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::optional<LineCounters> ReadLineCounters(int fd) {
    serial_icounter_struct counts{};
    if (::ioctl(fd, TIOCGICOUNT, &counts) != 0) {
        return std::nullopt;
    }
    return LineCounters{counts.frame, counts.overrun, counts.parity, counts.brk,
                        counts.buf_overrun};
}

int LineErrorsBetween(const LineCounters& before, const LineCounters& after) {
    // Each counter is tested for any change rather than an increase, so one that wrapped around
    // still sets its bit.
    int errors = 0;
    if (after.frame != before.frame) {
        errors |= LineErrors::Frame;
    }
    if (after.overrun != before.overrun) {
        errors |= LineErrors::Overrun;
    }
    if (after.parity != before.parity) {
        errors |= LineErrors::RxParity;
    }
    if (after.brk != before.brk) {
        errors |= LineErrors::Break;
    }
    if (after.bufOverrun != before.bufOverrun) {
        errors |= LineErrors::RxOver;
    }
    return errors;
}
