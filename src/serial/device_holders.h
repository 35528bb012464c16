// Which other processes have a character device open, found the way fuser finds them:
// every process's open descriptors under /proc, compared by device number.
#pragma once

#include "device_holder.h"

#include <string>
#include <sys/types.h>
#include <vector>

// The processes other than this one that hold the device open. For the terminal side of a
// pseudo-terminal, a process that also holds its master side is the far end of the
// virtual line and is left out. Processes whose descriptors this user may not read (those
// of other users, unless running as root) are not seen.
std::vector<DeviceHolder> OtherHolders(dev_t device);

// True for the terminal side of a pseudo-terminal.
bool IsPseudoTerminal(dev_t device);

// Whether the process holds the device, by the same rule.
bool HoldsDevice(pid_t pid, dev_t device);

// The command name of a process, empty when it cannot be read.
std::string ProcessName(pid_t pid);
