/*
 * Turns alarms and journal entries into the words and times that the alarm window and the journal
 * show. Name, State, Duration and the two time formats are the building blocks. Source, What,
 * EntryState and EntryDuration give one journal entry's columns, and What passes each kind of
 * entry to AlarmWhat, CommandWhat or LineWhat, which pick the sentence by the entry's event.
 */
#include "alarm_text.h"

#include <QDateTime>
#include <cstdlib>

#include "quantity_text.h"

namespace {

QString FromView(std::string_view text) {
    // The length is passed, so the view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString TwoDigits(std::int64_t n) {
    // Zero-padded to two places: 5 gives "05", while 42 stays "42".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The bit alarms are named as the designed window labels its lamps, in every language.
QString AlarmText::Name(AlarmId id) {
    // Only the panel's own alarm has a translated name; every other name comes from
    // AlarmOf(id).name.
    if (id == kCommunicationLost) {
        return tr("Communication lost");
    }
    return FromView(AlarmOf(id).name);
}

QString AlarmText::State(AlarmState state, bool chattering) {
    QString text;
    switch (state) {
    case AlarmState::Normal:
        text = tr("Normal");
        break;
    case AlarmState::ActiveUnacknowledged:
        text = tr("Active, unacknowledged");
        break;
    case AlarmState::ActiveAcknowledged:
        text = tr("Active, acknowledged");
        break;
    case AlarmState::ClearedUnacknowledged:
        text = tr("Cleared, unacknowledged");
        break;
    }
    return chattering ? tr("%1; chattering").arg(text) : text;
}

QString AlarmText::Duration(std::int64_t ms) {
    // Negative lengths count as zero. Under a minute a tenth is kept, so 4000 ms gives "4.0 s".
    // Longer lengths show the two largest units with the smaller one padded: 185000 ms is 185 s,
    // shown as "3 min 05 s"; 7500 s is "2 h 05 min", since 7500 / 60 = 125 and 125 % 60 = 5.
    const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
    if (s < 60) {
        return tr("%1 s").arg(static_cast<double>(std::max<std::int64_t>(ms, 0)) / 1000.0, 0, 'f',
                              1);
    }
    if (s < 3600) {
        return tr("%1 min %2 s").arg(s / 60).arg(TwoDigits(s % 60));
    }
    if (s < 86400) {
        return tr("%1 h %2 min").arg(s / 3600).arg(TwoDigits(s / 60 % 60));
    }
    return tr("%1 d %2 h").arg(s / 86400).arg(TwoDigits(s / 3600 % 24));
}

QString AlarmText::Time(std::int64_t wallMs) {
    return QDateTime::fromMSecsSinceEpoch(wallMs).toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString AlarmText::IsoTime(std::int64_t wallMs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(wallMs);
    // offsetFromUtc is in seconds: 3600 gives "+01:00", and -16200 gives 270 minutes, shown as
    // "-04:30".
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? '-' : '+')
               .arg(TwoDigits(minutes / 60), TwoDigits(minutes % 60));
}

QString AlarmText::Source(const JournalEntry& entry) {
    switch (entry.kind()) {
    case JournalKind::Alarm:
        // An alarm number outside the alarm table gets no name.
        return entry.alarm < kAlarmCount ? Name(entry.alarm) : QString();
    case JournalKind::Command:
        return tr("Command");
    case JournalKind::Line:
        return tr("Line");
    case JournalKind::Panel:
        break;
    }
    return tr("Panel");
}

QString AlarmText::What(const JournalEntry& entry) {
    switch (entry.kind()) {
    case JournalKind::Alarm:
        return AlarmWhat(entry);
    case JournalKind::Command:
        return CommandWhat(entry);
    case JournalKind::Line:
    // Line and Panel entries share LineWhat, whose events cover both the port and the panel's
    // start and end.
    case JournalKind::Panel:
        break;
    }
    return LineWhat(entry);
}

QString AlarmText::EntryState(const JournalEntry& entry) {
    return entry.kind() == JournalKind::Alarm ? State(entry.state, entry.chattering) : QString();
}

QString AlarmText::EntryDuration(const JournalEntry& entry) {
    const bool shown =
        entry.event == JournalEvent::Cleared || entry.event == JournalEvent::ChatteringEnded;
    return shown && entry.durationMs ? Duration(*entry.durationMs) : QString();
}

QString AlarmText::AlarmWhat(const JournalEntry& entry) {
    // An entry without a duration reads as "0.0 s" wherever its length is used.
    const QString length = Duration(entry.durationMs.value_or(0));
    switch (entry.event) {
    case JournalEvent::Raised:
        return entry.shelved ? tr("Raised (shelved)") : tr("Raised");
    case JournalEvent::Cleared:
        return entry.shelved ? tr("Cleared (shelved)") : tr("Cleared");
    case JournalEvent::Acknowledged:
        return tr("Acknowledged, %1 after it rose").arg(length);
    case JournalEvent::ChatteringBegan:
        // This sentence is fixed text and reads nothing from the entry.
        return tr("Began to chatter: rose 3 times within a minute; its rises are counted "
                  "once a minute from now");
    case JournalEvent::Chattering:
        return tr("Chattering: rose %n time(s) in %1", "", static_cast<int>(entry.count))
            .arg(length);
    case JournalEvent::ChatteringEnded:
        return tr("Stopped chattering; rose %n more time(s)", "", static_cast<int>(entry.count));
    case JournalEvent::Shelved:
        return tr("Shelved for %1: %2").arg(length, QString::fromStdString(entry.text));
    case JournalEvent::Unshelved:
        return tr("Unshelved");
    case JournalEvent::ShelvingEnded:
        return tr("Shelving ended");
    default:
        return {};
    }
}

QString AlarmText::CommandWhat(const JournalEntry& entry) {
    // Every command sentence begins with the write it concerns, as QuantityText renders the
    // register and the value.
    const QString command = QuantityText::Write(entry.reg, entry.value);
    switch (entry.event) {
    case JournalEvent::CommandEchoed:
        return tr("%1: echo matched").arg(command);
    case JournalEvent::CommandEchoDiffers:
        return tr("%1: the echo differed from the write").arg(command);
    case JournalEvent::CommandRefused:
        return tr("%1: refused by the controller (exception %2)").arg(command).arg(entry.code);
    case JournalEvent::CommandGivenUp:
        return tr("%1: given up, no echo").arg(command);
    case JournalEvent::CommandNotSent:
        return tr("%1: not sent").arg(command);
    default:
        return {};
    }
}

QString AlarmText::LineWhat(const JournalEntry& entry) {
    // Only the port-opened and port-reopened sentences use the text, which holds the port's
    // settings.
    const QString settings = QString::fromStdString(entry.text);
    switch (entry.event) {
    case JournalEvent::PortOpened:
        return tr("Port opened: %1").arg(settings);
    case JournalEvent::PortClosed:
        return tr("Port closed");
    case JournalEvent::DeviceLost:
        return tr("Device lost");
    case JournalEvent::PortReopened:
        return tr("Port reopened: %1").arg(settings);
    case JournalEvent::PollingOn:
        return tr("Polling switched on");
    case JournalEvent::PollingOff:
        return tr("Polling switched off");
    case JournalEvent::PanelStarted:
        return tr("Panel started");
    case JournalEvent::PanelEnded:
        return tr("Panel ended");
    default:
        return {};
    }
}
