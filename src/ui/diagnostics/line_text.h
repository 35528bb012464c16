#pragma once

#include <QCoreApplication>
#include <QString>

#include "line_record.h"

// How the line record reads to an engineer: the columns of the traffic monitor and of
// the saved log, the counters' names, and the link lamp's one-line summary.
class LineText {
    Q_DECLARE_TR_FUNCTIONS(LineText)
public:
    // Milliseconds since the record's start.
    static QString Time(const LineEntry& entry, LineClock::time_point origin);
    static QString Direction(LineEvent event);
    static QString Hex(const LineEntry& entry);
    static QString Meaning(const LineEntry& entry);
    // The four columns, tab-separated: one line of the saved log, without its end.
    static QString LogLine(const LineEntry& entry, LineClock::time_point origin);

    static QString CounterName(LineEvent event);
    static QString ExceptionName(std::uint8_t code);
    static QString LinkSummary(const LineRecord& record, LineClock::time_point now);

private:
    static QString Request(const LineEntry& entry);
    static QString Delivery(const LineEntry& entry);
    static QString Values(const LineEntry& entry);
    static QString GoodAnswer(const LineEntry& entry);
    static QString Echo(const LineEntry& entry);
    static QString Exception(const LineEntry& entry);
    static QString CrcMismatch(const LineEntry& entry);
    static QString Event(const LineEntry& entry);
    static QString FailureName(const LineRecord::Failure& failure);
    static QString Ago(LineClock::duration age);
};
