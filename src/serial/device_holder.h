// Another process that has a device open, as a refused opening names it. Plain types only,
// so that the portable part of the component needs no system header for it.
#pragma once

#include <cstdint>
#include <string>

struct DeviceHolder {
    std::int64_t pid = 0;
    std::string name; // the process's command name, empty when it cannot be read
};
