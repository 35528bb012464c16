#pragma once

#include <cstdint>
#include <string>

// ISO 8601 local time with milliseconds and UTC offset ("2026-12-12T08:00:01.000+08:00"),
// as the panel writes every time it hands out.
std::string IsoLocalTime(std::int64_t wallMs);
