#pragma once

// What a stretch of one block's answers comes to, per register the map gives a meaning
// to: for a value its lowest and highest raw value and their sum (the mean is the sum
// over the count); for a bit register the AND and the OR of its values, so that bit b
// was clear at some time if bit b of the AND is 0 and set at some time if bit b of the
// OR is 1. Summaries of minutes and of hours are kept in this form.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "history_rows.h"

struct RegisterSummary {
    std::uint16_t lo = 0;  // lowest value; for bits the AND
    std::uint16_t hi = 0;  // highest value; for bits the OR
    std::uint64_t sum = 0; // values only

    bool operator==(const RegisterSummary&) const = default;
};

struct BlockSummary {
    std::uint32_t count = 0; // answers taken; 0: none, nothing else holds
    // By register within the block; registers without a quantity stay zero.
    std::array<RegisterSummary, kBlockRegisterCount> registers{};

    void Take(std::uint8_t block, const HistoryRegisters& values);
    void Merge(std::uint8_t block, const BlockSummary& other);

    const RegisterSummary& Of(const Quantity& quantity) const {
        return registers.at(quantity.reg - FirstRegisterOf(quantity.block()));
    }
    double Mean(const Quantity& quantity) const;

    bool operator==(const BlockSummary&) const = default;
};

// The stored form: for each quantity of the block in register order, lo and hi and for
// a value its sum, each an unsigned LEB128 number. The count is kept beside it. A
// change of the register map changes this form: it is part of the schema's version.
std::vector<std::uint8_t> EncodeSummary(std::uint8_t block, const BlockSummary& summary);
// Throws std::invalid_argument on bytes that do not hold the block's form.
BlockSummary DecodeSummary(std::uint8_t block, std::uint32_t count,
                           std::span<const std::uint8_t> bytes);
