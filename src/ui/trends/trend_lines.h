#pragma once

#include <QColor>
#include <QString>
#include <span>
#include <string_view>

#include "trend_series.h"

// The charts of the trend window, top to bottom, each for one unit.
enum class TrendChartKind { Temperature, Quantities, Currents, Voltage, States };

// One line of the trend window: what it plots, what it is called, where and how.
struct TrendLine {
    TrendSeries series;
    const char* name;       // translated in the "TrendLines" context
    std::string_view label; // shorter, for the legend, as the panel's lamps read; empty: the name
    TrendChartKind chart;
    QColor colour;

    QString Name() const;
    QString Label() const;
    QString Unit() const;
    // "Name (unit)", as the exported table heads its column.
    QString Heading() const;
};

// Every line, in the order of the exported table's columns.
std::span<const TrendLine> TrendLines();
