#pragma once

// What the panel shows about its history store. A copy, taken under the writer's lock.

#include <cstdint>
#include <optional>
#include <string>

#include "history_fault.h"

enum class HistoryState : std::uint8_t {
    Opening,   // the writer has not yet opened the file
    Recording, // answers reach the file
    Stopped,   // a fault keeps answers from the file; see fault and detail
};

struct HistoryStatus {
    HistoryState state = HistoryState::Opening;
    HistoryFault fault = HistoryFault::None;
    std::string detail; // what the system or SQLite said
    std::string path;
    std::int64_t sizeBytes = 0;
    std::optional<std::int64_t> oldestMs; // how far back the store reaches
    // The last damaged or foreign file set aside, its new name and why; empty if none.
    std::string setAsidePath;
    HistoryFault setAsideFault = HistoryFault::None;
    std::uint64_t written = 0; // answers written since the writer started
    std::uint64_t lost = 0;    // answers and events not kept: the queue was full
    std::size_t waiting = 0;   // answers and events not yet written

    bool recording() const { return state == HistoryState::Recording; }
};
