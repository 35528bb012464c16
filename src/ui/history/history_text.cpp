/*
 * Turns each store fault into one translated sentence for the operator, filling in the store's
 * path, the system's detail or both, as each message needs; None gives an empty string.
 */
#include "history_text.h"

// newPath is the name the file found there was given.
QString HistoryText::SetAside(const QString& newPath) {
    return tr("The file found there was set aside as %1 and a new store started.").arg(newPath);
}

QString HistoryText::Fault(HistoryFault fault, const QString& detail, const QString& path) {
    switch (fault) {
    case HistoryFault::None:
        return {};
    case HistoryFault::NoStore:
        return tr("There is no history store at %1.").arg(path);
    case HistoryFault::NoDirectory:
        return tr("The folder of the history store cannot be made: %1.").arg(detail);
    case HistoryFault::ReadOnly:
        return tr("The history store cannot be written: %1.").arg(detail);
    case HistoryFault::DiskFull:
        return tr("The disk of the history store %1 is full.").arg(path);
    case HistoryFault::Locked:
        return tr("Another program holds the history store %1 locked.").arg(path);
    case HistoryFault::NotADatabase:
        return tr("%1 is not a history store of this panel.").arg(path);
    case HistoryFault::Corrupt:
        return tr("The history store %1 is damaged.").arg(path);
    case HistoryFault::TooNew:
        return tr("The history store %1 was written by a newer version of the panel (%2); "
                  "it is left as it is.")
            .arg(path, detail);
    case HistoryFault::Io:
        return tr("The history store %1 cannot be read or written: %2.").arg(path, detail);
    }
    // Reached only for a value outside the listed faults, which gives an empty line.
    return {};
}
