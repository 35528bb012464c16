/*
 * Lists the serial devices present and turns them into the port box's choices. SystemPorts asks Qt
 * for the available ports and pairs each with a by-id link from StableNames, which maps each
 * canonical device path to the first link, in name order, that points at it. PortChoices then
 * names each port by that link, or by its location where there is none. It drops names already
 * taken and sorts the rest. Location picks the platform's form of the device name, and ToolTip
 * adds the driver's description when there is one.
 */
#include "port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

const QString kStableNameDirectory = QStringLiteral("/dev/serial/by-id");

// On Windows the port name is what opens the device; elsewhere the full device path is used.
QString Location(const QSerialPortInfo& info) {
#ifdef Q_OS_WIN
    return info.portName();
#else
    return info.systemLocation();
#endif
}

QString ToolTip(const PresentPort& port) {
    return port.description.isEmpty()
               ? port.shortName
               : QStringLiteral("%1 (%2)").arg(port.shortName, port.description);
}

} // namespace

std::vector<PresentPort> SystemPorts() {
    const QHash<QString, QString> stable = StableNames(kStableNameDirectory);
    std::vector<PresentPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString location = Location(info);
        // Resolving to the canonical path lets the location meet the keys of StableNames, which
        // are canonical too; where the path cannot be resolved the result is empty and the
        // location itself is looked up.
        const QString device = QFileInfo(location).canonicalFilePath();
        ports.push_back({location, info.portName(), info.description(),
                         stable.value(device.isEmpty() ? location : device)});
    }
    return ports;
}

QHash<QString, QString> StableNames(const QString& directory) {
    QHash<QString, QString> names;
    const QFileInfoList links = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        const QString device = link.canonicalFilePath();
        // entryInfoList is sorted by name, so the first link met for a device wins and later ones
        // are skipped; entries that are not links, or whose target cannot be resolved, are left
        // out.
        if (link.isSymLink() && !device.isEmpty() && !names.contains(device)) {
            names.insert(device, link.absoluteFilePath());
        }
    }
    return names;
}

std::vector<PortChoice> PortChoices(const std::vector<PresentPort>& ports,
                                    const QStringList& taken) {
    std::vector<PortChoice> choices;
    for (const PresentPort& port : ports) {
        // A port with a by-id link is offered under that link's full path; one without stays, for
        // example, /dev/ttyUSB0.
        const QString name = port.stableName.isEmpty() ? port.location : port.stableName;
        // Compared without case, so a taken COM4 also hides a present com4.
        if (!taken.contains(name, Qt::CaseInsensitive)) {
            choices.push_back({name, ToolTip(port)});
        }
    }
    // Plain QString comparison orders by code unit, so /dev/ttyUSB10 sorts before /dev/ttyUSB2.
    std::sort(choices.begin(), choices.end(),
              [](const PortChoice& a, const PortChoice& b) { return a.name < b.name; });
    return choices;
}
