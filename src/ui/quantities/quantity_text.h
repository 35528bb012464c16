#pragma once

#include <QCoreApplication>
#include <QString>
#include <array>
#include <cstdint>

#include "register_map.h"

// How the controller's values read to people, from the register map: a quantity's name,
// its value scaled with its unit, the alarms a register holds, what a write asks for.
class QuantityText {
    Q_DECLARE_TR_FUNCTIONS(QuantityText)
public:
    // For running text: "input", "temperature".
    static QString Name(const Quantity& quantity);
    // "45.6 %", "55 °C"; a bit register reads as its set bits.
    static QString Value(const Quantity& quantity, std::uint16_t raw);
    // "input 45.6 %", "stopped", "alarms PWER S", "no alarms".
    static QString Named(const Quantity& quantity, std::uint16_t raw);
    // Every quantity of a block answer: "input 45.6 %, output 12.0 %, ...".
    static QString Answer(std::uint8_t block,
                          const std::array<std::uint16_t, kBlockRegisterCount>& registers);
    // What a write asks for: "setpoint 83.33 % (register 0 = 8333)".
    static QString Write(std::uint16_t reg, std::uint16_t value);
};
