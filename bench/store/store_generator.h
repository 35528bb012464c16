#pragma once

// Stores as a panel leaves them after polling for a long time, for the benchmarks and
// the trend window's pictures: one answer a second (the three blocks in turn), raw
// answers for the last days the defaults keep, minute summaries and hourly roll-ups for
// the whole time, a plant that runs by day and idles by night, stops now and then and
// raises an alarm when it runs hot, and a few gaps where the panel was not running.

#include <cstdint>
#include <functional>
#include <string>

#include "history_rows.h"

struct GeneratedStore {
    std::string path;
    HistoryLine line{"/dev/ttyUSB0", 1};
    std::int64_t endMs = 0; // the last answer's time (exclusive)
    int days = 365;         // minutes and hours for this many days before endMs
    int answerDays = 30;    // and raw answers for this many
    // Called now and then with a line of what is being done.
    std::function<void(const std::string&)> progress;
};

// The plant's registers for the answer of `block` at wall time timeMs.
HistoryRegisters PlantAnswer(std::uint8_t block, std::int64_t timeMs);
// Whether the panel was recording at timeMs (false in the generated gaps).
bool PlantRecorded(std::int64_t timeMs, std::int64_t endMs);

// Writes the store (a new file; an existing one is replaced). The counts written.
struct GeneratedCounts {
    std::int64_t answers = 0;
    std::int64_t minutes = 0;
    std::int64_t hours = 0;
};
GeneratedCounts GenerateStore(const GeneratedStore& store);
