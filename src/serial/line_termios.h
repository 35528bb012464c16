// Maps the line settings onto termios and the modem-control lines.
#pragma once

#include "line_settings.h"
#include "read_timing.h"

#include <cstdint>
#include <optional>
#include <termios.h>

// The B-constant for a rate that termios names, nothing for any other rate.
std::optional<speed_t> StandardSpeed(std::uint32_t baud);

// The termios for the settings, built on the device's current one. Always raw: every byte
// passes unchanged, nothing is echoed or translated, reads never wait.
termios LineTermios(const LineSettings& line, termios current);

// Sets all of the line at once, the read timing with it, so that no read ever sees the
// line without it. A rate or modem line the device refuses stays as the device has it (a
// pseudo-terminal has no modem lines); false when the terminal's settings could not be
// read or set at all.
bool ApplyLineSettings(int fd, const LineSettings& line, const ReadTiming& timing);

// Sets VMIN and VTIME alone; false when the terminal refused.
bool ApplyReadTiming(int fd, const ReadTiming& timing);
