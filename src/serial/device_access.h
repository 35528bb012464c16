// Finding and holding the device behind a port name.
#pragma once

#include "comms_error.h"

#include <QString>
#include <optional>

struct DeviceTarget {
    QString path;                     // the device itself, symlinks resolved
    std::optional<ECommsError> error; // set when the path names no character device
};

// Resolves the port name and every symlink on the way, so that locks and checks apply to
// the device and not to one of its names.
DeviceTarget FindDevice(const QString& commName);

// Makes the open device this process's alone, or says who else has it. Exclusive mode
// (TIOCEXCL) refuses later openings by other users than root; an exclusive flock holds
// whatever name or user the other opener has, if it locks too; and a look at every
// process's descriptors finds those that opened the device earlier without locking.
std::optional<ECommsError> HoldExclusively(int fd, const QString& path);

// Why the device at path could not be opened, found by trying to open it once more.
ECommsError WhyNotOpened(const QString& path, const QString& text);
