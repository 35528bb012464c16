// The lock file kept beside an open device (/var/lock/LCK..ttyUSB0, where Qt's programs keep
// theirs), the convention by which programs of every kind keep off a port another has.
#pragma once

#include "device_holders.h"

#include <QString>
#include <optional>

// Where Qt puts the lock file of the device at path: LCK.. and the name under /dev with
// every slash made an underscore, in the first of Qt's lock directories that is readable
// and holds it already or is writable.
QString QtLockFilePath(const QString& path);

// The live process named in the device's lock file, if there is one.
std::optional<DeviceHolder> LockFileHolder(const QString& path);

// True when the device's lock file names a process that no longer runs.
bool LockFileStale(const QString& path);

// The name to open the device at path under. Qt removes a lock file whose process no longer
// runs, but one left by another user sits in a directory where only its owner may remove
// it, and would refuse the device to this user for good. The device is then opened under a
// second name for it (a "." added to the path), which has a lock file of its own; the
// device itself stays guarded by its exclusive mode, the flock and the look at every
// process's descriptors.
QString OpeningName(const QString& path);
