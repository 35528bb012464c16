#pragma once

// Answers and line changes fed to the publisher's listener as the panel would feed them,
// on a clock the test sets.
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "panel_clock.h"
#include "panel_events.h"

inline BlockAnswer AnswerOf(std::uint8_t block, PanelTime time, std::uint16_t base) {
    BlockAnswer answer{block, time, {}};
    for (std::uint8_t i = 0; i < kBlockRegisterCount; ++i) {
        answer.registers.at(i) = static_cast<std::uint16_t>(base + i);
    }
    return answer;
}

inline QJsonObject ParseObject(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}
