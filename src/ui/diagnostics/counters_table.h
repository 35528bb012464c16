#pragma once

#include <QTableWidget>

#include "line_record.h"

// The record's counters, one row an event, since start and since the port was opened.
class CountersTable : public QTableWidget {
    Q_OBJECT
public:
    explicit CountersTable(QWidget* parent = nullptr);
    void Refresh(const LineRecord& record);
};

// Response times of the last answers: last, median, 95th percentile, maximum.
class ResponseTimesTable : public QTableWidget {
    Q_OBJECT
public:
    explicit ResponseTimesTable(QWidget* parent = nullptr);
    void Refresh(const ResponseTimes& times);
};
