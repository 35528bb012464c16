// How the terminal's VMIN and VTIME carry the read interval: in tenths of a second, up to
// 25.5 s, VTIME is the kernel's own timer between two bytes. Any other interval is timed
// by the reader itself, with the terminal handing over whatever has come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <termios.h>

struct ReadTiming {
    cc_t min = 1;
    cc_t time = 0;
    bool kernelTimed = true;

    // True when a kernel-timed read that returned count bytes of the room it had ended on
    // the silence: fewer than VMIN and fewer than room came. With VTIME 0 every read does.
    bool endedOnSilence(std::size_t count, std::size_t room) const {
        return kernelTimed && (time == 0 || (count < min && count < room));
    }
};

ReadTiming ReadTimingFor(std::uint32_t intervalMs);
