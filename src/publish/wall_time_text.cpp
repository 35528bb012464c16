/*
 * Formats wall milliseconds as local ISO 8601 time with milliseconds and the local UTC offset.
 */
#include "wall_time_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::string IsoLocalTime(std::int64_t wallMs) {
    // Floor division keeps the milliseconds in 0..999 before the epoch: -1 ms gives second -1 and
    // 999 ms.
    const std::int64_t seconds = wallMs >= 0 ? wallMs / 1000 : (wallMs - 999) / 1000;
    const auto millis = static_cast<int>(wallMs - seconds * 1000);
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    // tm_gmtoff is seconds east of UTC; in minutes, -330 prints as "-05:30".
    const int offset = static_cast<int>(local.tm_gmtoff / 60);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, millis, offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return text;
}
