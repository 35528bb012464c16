/*
 * Sets and reads a line's rate as a plain number through termios2: SetCustomSpeed reads the
 * current settings, marks both directions BOTHER and writes them back, while ReadLineSpeeds
 * reports the rates the kernel holds.
 */
#include "custom_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetCustomSpeed(int fd, std::uint32_t baud) {
    termios2 line{};
    if (::ioctl(fd, TCGETS2, &line) != 0) {
        return false;
    }
    line.c_cflag = (line.c_cflag & ~CBAUD) | BOTHER;
    // The input speed field, shifted by IBSHIFT, is set to BOTHER too, so the input rate is taken
    // from c_ispeed rather than following the output rate.
    line.c_cflag &= ~(CBAUD << IBSHIFT);
    line.c_cflag |= BOTHER << IBSHIFT;
    line.c_ispeed = baud;
    line.c_ospeed = baud;
    return ::ioctl(fd, TCSETS2, &line) == 0;
}

std::optional<LineSpeeds> ReadLineSpeeds(int fd) {
    termios2 line{};
    if (::ioctl(fd, TCGETS2, &line) != 0) {
        return std::nullopt;
    }
    return LineSpeeds{line.c_ispeed, line.c_ospeed};
}
