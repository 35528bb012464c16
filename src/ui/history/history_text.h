#pragma once

// The history store's faults in the operator's words, one line each.

#include <QCoreApplication>
#include <QString>

#include "history_fault.h"

class HistoryText {
    Q_DECLARE_TR_FUNCTIONS(HistoryText)

public:
    // detail: what the system or SQLite said; path: the store's file.
    static QString Fault(HistoryFault fault, const QString& detail, const QString& path);
    // A file found where the store should be, kept under a new name.
    static QString SetAside(const QString& newPath);
};
