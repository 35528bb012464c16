// What an open port leaves behind when the program ends by exit() without closing it (Qt's
// X11 connection calls exit() when the display goes away): the descriptor is closed by the
// system, but the lock file would stay, and so would exclusive mode while the far end of a
// pseudo-terminal still holds the line. Either would refuse the next opening.
#pragma once

#include <QString>
#include <string>
#include <sys/types.h>

// While one lives, an exit() removes the lock file of the device it names (only if the file
// still names this process) and takes this process's descriptors of the device out of
// exclusive mode.
class ExitRelease {
public:
    // path is the name the device was opened under, device its number.
    ExitRelease(const QString& path, dev_t device);
    ~ExitRelease();
    ExitRelease(const ExitRelease&) = delete;
    ExitRelease& operator=(const ExitRelease&) = delete;

private:
    std::string lockFile_;
    dev_t device_;
};
