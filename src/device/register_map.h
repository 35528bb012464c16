#pragma once

// The M7 controller's holding registers as the panel knows them: which register is which
// quantity, in which block, how it is scaled and shown, and the names of the bits it
// carries. Every other part of the panel asks here; nothing else spells a register
// number or a divisor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The registers are read in three blocks of ten, one block a poll tick, each block once
// every poll cycle.
inline constexpr std::uint8_t kBlockCount = 3;
inline constexpr std::uint8_t kBlockRegisterCount = 10;
inline constexpr std::size_t kRegisterCount = std::size_t{kBlockCount} * kBlockRegisterCount;
inline constexpr std::int64_t kPollTickMs = 1000;
inline constexpr std::int64_t kPollCycleMs = kBlockCount * kPollTickMs;

// A block answer: address, function 03, byte count 20, the ten registers high byte first,
// then the CRC over everything before it.
inline constexpr std::uint8_t kBlockByteCount = 2 * kBlockRegisterCount;
inline constexpr std::size_t kBlockAnswerHeaderBytes = 3;
inline constexpr std::size_t kBlockAnswerBytes = kBlockAnswerHeaderBytes + kBlockByteCount + 2;
inline constexpr std::size_t kBlockCrcCoveredBytes = kBlockAnswerBytes - 2;

constexpr std::uint8_t BlockOf(std::uint8_t reg) {
    return static_cast<std::uint8_t>(reg / kBlockRegisterCount);
}
constexpr std::uint8_t FirstRegisterOf(std::uint8_t block) {
    return static_cast<std::uint8_t>(block * kBlockRegisterCount);
}

enum class QuantityId : std::uint8_t {
    Setpoint,
    RunState,
    Input,
    Output,
    Temperature,
    Alarms,
    VoltageTop,
    CurrentR,
    CurrentS,
    CurrentT,
    Voltage,
};

// One register the panel gives a meaning to. A value register is shown as its raw value
// divided by `divisor`, with `decimals` decimals and its unit; a bit register is read bit
// by bit (see the named bits below).
struct Quantity {
    QuantityId id;
    std::string_view key;  // for machines: exported columns, stored summaries, topics
    std::string_view name; // for people, in English; the windows translate it
    std::uint8_t reg;
    std::uint16_t divisor;
    std::string_view unit;
    std::uint8_t decimals;
    bool bits;

    constexpr std::uint8_t block() const { return BlockOf(reg); }
    constexpr double Scaled(std::uint16_t raw) const { return static_cast<double>(raw) / divisor; }
};

// One bit of a bit register, named as the panel's lamp or switch shows it.
struct NamedBit {
    std::string_view key;
    std::string_view name;
    QuantityId source; // the bit register it belongs to
    std::uint8_t bit;
};

namespace regmap {

inline constexpr Quantity kSetpoint{
    QuantityId::Setpoint, "setpoint", "Setpoint", 0, 100, "%", 2, false};
inline constexpr Quantity kRunState{
    QuantityId::RunState, "run_state", "Run state", 3, 1, "", 0, true};
inline constexpr Quantity kInput{
    QuantityId::Input, "input", "Input quantity", 10, 10, "%", 1, false};
inline constexpr Quantity kOutput{
    QuantityId::Output, "output", "Output quantity", 11, 10, "%", 1, false};
inline constexpr Quantity kTemperature{
    QuantityId::Temperature, "temperature", "Temperature", 12, 1, "°C", 0, false};
inline constexpr Quantity kAlarms{QuantityId::Alarms, "alarms", "Alarms", 13, 1, "", 0, true};
inline constexpr Quantity kVoltageTop{
    QuantityId::VoltageTop, "voltage_top", "Voltage gauge top", 15, 10, "V", 1, false};
inline constexpr Quantity kCurrentR{
    QuantityId::CurrentR, "current_r", "Current R", 20, 10, "A", 1, false};
inline constexpr Quantity kCurrentS{
    QuantityId::CurrentS, "current_s", "Current S", 21, 10, "A", 1, false};
inline constexpr Quantity kCurrentT{
    QuantityId::CurrentT, "current_t", "Current T", 22, 10, "A", 1, false};
inline constexpr Quantity kVoltage{
    QuantityId::Voltage, "voltage", "Voltage", 23, 10, "V", 1, false};

// In register order, so each block's quantities lie together.
inline constexpr std::array<Quantity, 11> kQuantities{
    kSetpoint,   kRunState, kInput,    kOutput,   kTemperature, kAlarms,
    kVoltageTop, kCurrentR, kCurrentS, kCurrentT, kVoltage};

// Bit 0 of the run-state register is set while the controller runs. Writing 1 to the
// register stops it, 0 starts it.
inline constexpr NamedBit kRunning{"running", "Running", QuantityId::RunState, 0};
inline constexpr std::uint16_t kStopValue = 1;
inline constexpr std::uint16_t kRunValue = 0;

// The alarm register's bits 0 to 8, named as their lamps are labelled.
inline constexpr std::array<NamedBit, 9> kAlarmBits{{
    {"pwer", "PWER", QuantityId::Alarms, 0},
    {"r", "R", QuantityId::Alarms, 1},
    {"s", "S", QuantityId::Alarms, 2},
    {"t", "T", QuantityId::Alarms, 3},
    {"temp_max", "TEMP MAX", QuantityId::Alarms, 4},
    {"temp_loa", "TEMP LOA", QuantityId::Alarms, 5},
    {"cuur_max", "CUUR MAX", QuantityId::Alarms, 6},
    {"cuur_plo", "CUUR PLO", QuantityId::Alarms, 7},
    {"cuur_sho", "CUUR SHO", QuantityId::Alarms, 8},
}};

} // namespace regmap

const Quantity& QuantityOf(QuantityId id);
// The quantities a block carries, in register order.
std::span<const Quantity> BlockQuantities(std::uint8_t block);
// The bit of a bit register's raw value.
constexpr bool BitSet(std::uint16_t raw, std::uint8_t bit) {
    return ((raw >> bit) & 1U) != 0;
}
