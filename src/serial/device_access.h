// Finding and holding the device behind a port name.
#pragma once

#include "comms_error.h"

#include <QString>
#include <optional>
#include <sys/types.h>

struct DeviceTarget {
    QString path;                     // the device itself, symlinks resolved
    dev_t number = 0;                 // its device number
    std::optional<ECommsError> error; // set when the path names no terminal device
};

// Resolves the port name and every symlink on the way, so that locks and checks apply to
// the device and not to one of its names. A file, a directory, or a device the system
// files under a class other than terminals (/dev/null) is refused from its name alone,
// before anything is opened or created for it.
DeviceTarget FindDevice(const QString& commName);

// The refusal for a device whose holder, found by an earlier opening, holds it still: a
// look at that one process, where a new opening would look through every process.
std::optional<ECommsError> StillHeld(const DeviceTarget& device);

// Makes the open device this process's alone, or says who else has it. Exclusive mode
// (TIOCEXCL) refuses later openings by other users than root; an exclusive flock holds
// whatever name or user the other opener has, if it locks too; and a look at every
// process's descriptors finds those that opened the device earlier without locking.
std::optional<ECommsError> HoldExclusively(int fd, const QString& path);

// Why the device at path could not be opened, found by trying to open it once more.
ECommsError WhyNotOpened(const QString& path, const QString& text);
