// Rates as numbers, through the kernel's termios2: for rates without a termios B-constant,
// and to read back what the device runs at. Its own file: the kernel's termios2 header
// cannot share a translation unit with <termios.h>.
#pragma once

#include <cstdint>
#include <optional>

// Asks the driver for an arbitrary rate, input and output alike; false when it refuses.
bool SetCustomSpeed(int fd, std::uint32_t baud);

struct LineSpeeds {
    std::uint32_t input = 0;
    std::uint32_t output = 0;
};

// The rates the device runs at, in bits per second; nothing when it cannot be asked.
std::optional<LineSpeeds> ReadLineSpeeds(int fd);
