// The serial devices present, as the port box offers them after its design entries: each
// under a name that survives replugging where the system has one (/dev/serial/by-id),
// with the short device name beside it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct PresentPort {
    QString location;    // the device: /dev/ttyUSB0 (Windows: COM12)
    QString shortName;   // ttyUSB0
    QString description; // what the driver calls it; may be empty
    QString stableName;  // the by-id link to it; empty where there is none
};

struct PortChoice {
    QString name;    // the entry's text, which becomes CommName when picked
    QString toolTip; // the short device name, for the eye
    bool operator==(const PortChoice&) const = default;
};

using PortEnumerator = std::function<std::vector<PresentPort>()>;

// The devices Qt finds, each with its by-id name if it has one.
std::vector<PresentPort> SystemPorts();

// Device -> link to it, for the links in `directory` (by-id). Where several links point
// at one device the first in name order is kept, so the choice does not change.
QHash<QString, QString> StableNames(const QString& directory);

// One choice a port, in name order, leaving out names already among `taken` (the
// design's entries; on Windows a present COM4 is already there).
std::vector<PortChoice> PortChoices(const std::vector<PresentPort>& ports,
                                    const QStringList& taken);
