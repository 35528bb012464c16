#pragma once

// What the history store keeps, as plain values.

#include <array>
#include <cstdint>
#include <string>

#include "panel_events.h"
#include "register_map.h"

using HistoryRegisters = std::array<std::uint16_t, kBlockRegisterCount>;

// The line answers come from: the port's name and the controller's slave address.
struct HistoryLine {
    std::string port;
    std::uint8_t address = 0;

    bool operator==(const HistoryLine&) const = default;
    auto operator<=>(const HistoryLine&) const = default;
};

// A good block answer: wall time in milliseconds since 1970 (UTC), the block, its ten
// registers as the controller sent them.
struct HistoryAnswer {
    std::int64_t timeMs = 0;
    std::uint8_t block = 0;
    HistoryRegisters registers{};

    bool operator==(const HistoryAnswer&) const = default;
};

// A change of the line, so that a gap in the answers is known to be one and why.
struct HistoryEvent {
    std::int64_t timeMs = 0;
    LineChange change = LineChange::PortOpened;
    std::string detail;

    bool operator==(const HistoryEvent&) const = default;
};

// A line as the store knows it.
struct StoredLine {
    std::int64_t id = 0;
    HistoryLine line;
};
