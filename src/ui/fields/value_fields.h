#pragma once

// The read-only name/value rows the panel's windows show their state in.

#include <QFormLayout>
#include <QLabel>
#include <QString>

enum class ValueWrap { Off, On };

// A selectable value beside its name; the form takes it over.
inline QLabel* AddValueRow(QFormLayout& form, const QString& name, const char* objectName,
                           ValueWrap wrap = ValueWrap::Off) {
    auto* value = new QLabel;
    value->setObjectName(objectName);
    value->setWordWrap(wrap == ValueWrap::On);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(name, value);
    return value;
}

// The windows refresh their rows every tick; a row changes only when its text does.
inline void SetIfChanged(QLabel& label, const QString& text) {
    if (label.text() != text) {
        label.setText(text);
    }
}
