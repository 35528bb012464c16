// GoogleTest prints Qt's strings as text, so a failed comparison shows what differed.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
