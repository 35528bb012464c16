/*
 * Builds a synthetic plant history in a new SQLite store. GenerateStore walks every second from
 * the start of the span to its end, which is floored to the minute, and commits one transaction
 * per day. Each second is one block's answer from PlantAnswer. That answer is built from Load,
 * which combines the Running schedule, a seasonal swing and Noise, which is repeatable for the
 * same time. Every recorded answer feeds its block's minute summary, but raw answers are kept only
 * for the last answerDays. Hours roll up after their last minute, and the gaps from PlantRecorded
 * write port closed and opened events.
 */
#include "store_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

#include "history_db.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Noise that is the same for the same time, in [-1, 1].
double Noise(std::int64_t timeMs, std::uint64_t salt) {
    // Only the whole second and the salt enter the mix, so the same second always gives the same
    // value. The remainder 0..20000 maps onto -1..1 in steps of 0.0001.
    std::uint64_t x = static_cast<std::uint64_t>(timeMs / 1000) * 0x9E3779B97F4A7C15ULL + salt;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 29;
    return static_cast<double>(x % 20001) / 10000.0 - 1.0;
}

double HourOfDay(std::int64_t timeMs) {
    // The hour as a fraction: 90 minutes into a day gives 1.5.
    return static_cast<double>(timeMs % kDayMs) / static_cast<double>(kHourMs);
}

std::int64_t Day(std::int64_t timeMs) {
    return timeMs / kDayMs;
}

// Runs from 06:00 to 22:00 on working days, stopped for an hour of maintenance on the
// seventh day of each fortnight.
bool Running(std::int64_t timeMs) {
    const double hour = HourOfDay(timeMs);
    const std::int64_t day = Day(timeMs);
    const bool workingDay = day % 7 != 3 && day % 7 != 4;
    // Maintenance falls on days where day % 14 is 6, which are always working days because day % 7
    // is then 6.
    const bool maintenance = day % 14 == 6 && hour >= 10.0 && hour < 11.0;
    return workingDay && hour >= 6.0 && hour < 22.0 && !maintenance;
}

// The load follows the day and, slowly, the season.
double Load(std::int64_t timeMs) {
    if (!Running(timeMs)) {
        return 0.0;
    }
    const double hour = HourOfDay(timeMs);
    const double season = std::sin(2 * kPi * static_cast<double>(Day(timeMs) % 365) / 365.0);
    // The daily sine peaks at hour 13. There, with season and noise at zero, the load is 55 + 20 =
    // 75.
    return std::clamp(55.0 + 20.0 * std::sin(2 * kPi * (hour - 9.0) / 16.0) + 8.0 * season +
                          2.0 * Noise(timeMs, 1),
                      0.0, 100.0);
}

std::uint16_t Raw(double value, double divisor) {
    // Scales, rounds and clamps to 0..65535: 23.46 with divisor 10 gives 235, and negative values
    // give 0.
    return static_cast<std::uint16_t>(std::clamp(std::lround(value * divisor), 0L, 65535L));
}

} // namespace

HistoryRegisters PlantAnswer(std::uint8_t block, std::int64_t timeMs) {
    HistoryRegisters r{};
    const double load = Load(timeMs);
    const bool running = Running(timeMs);
    const double temperature = 25.0 + 0.5 * load + 1.5 * Noise(timeMs, 2);
    switch (block) {
    case 0:
        // Steps by 10 every four hours while running: at 14:30, floor(14.5 / 4) = 3 gives 70.0,
        // stored as 7000.
        r[0] = Raw(running ? 40.0 + 10.0 * std::floor(HourOfDay(timeMs) / 4.0) : 0.0, 100);
        r[3] = running ? 1 : 0;
        break;
    case 1: {
        r[0] = Raw(std::min(100.0, load * 1.05 + 1.5), 10);
        r[1] = Raw(load, 10);
        r[2] = Raw(temperature, 1);
        const bool hot = temperature > 62.0;
        // Keyed on the ten-minute boundary, so a peak lasts the whole ten minutes.
        const bool currentPeak = running && Noise(timeMs / 600'000 * 600'000, 3) > 0.995;
        r[3] = static_cast<std::uint16_t>((hot ? 1U << 4 : 0U) | (currentPeak ? 1U << 6 : 0U));
        r[5] = Raw(250.0, 10);
        break;
    }
    case 2:
        for (std::size_t phase = 0; phase < 3; ++phase) {
            r[phase] = Raw(load * 0.4 + 0.3 * Noise(timeMs, 10 + phase), 10);
        }
        // Keyed on the minute, so the voltage changes once a minute.
        r[3] = Raw(230.0 + 3.0 * Noise(timeMs / 60'000 * 60'000, 20), 10);
        break;
    default:
        break;
    }
    return r;
}

// Two days off about four months back, three hours off ten days back.
bool PlantRecorded(std::int64_t timeMs, std::int64_t endMs) {
    const std::int64_t ago = endMs - timeMs;
    // Gaps are measured back from endMs and cover the days from 120 up to 122 and the three hours
    // from day 10.
    const bool twoDays = ago >= 120 * kDayMs && ago < 122 * kDayMs;
    const bool threeHours = ago >= 10 * kDayMs && ago < 10 * kDayMs + 3 * kHourMs;
    return !twoDays && !threeHours;
}

GeneratedCounts GenerateStore(const GeneratedStore& store) {
    // Clears any old file and its WAL and SHM side files so the store starts empty.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(store.path + suffix);
    }
    std::filesystem::create_directories(std::filesystem::path(store.path).parent_path());
    HistoryDb db(store.path);
    db.connection().Exec("PRAGMA synchronous = OFF");
    const std::int64_t line = db.LineId(store.line);
    const auto Opened = [](std::int64_t timeMs) {
        return HistoryEvent{timeMs, LineChange::PortOpened, "19200 baud, 8N1"};
    };
    const std::int64_t endMs = FloorTo(store.endMs, kMinuteMs);
    const std::int64_t firstMs = endMs - store.days * kDayMs;
    const std::int64_t answersFromMs = endMs - store.answerDays * kDayMs;
    GeneratedCounts counts;
    // Starting as recording writes no opened event at the start; the first event marks a gap.
    bool recording = true;
    for (std::int64_t dayMs = firstMs; dayMs < endMs; dayMs += kDayMs) {
        SqliteTransaction transaction(db.connection());
        for (std::int64_t minuteMs = dayMs; minuteMs < dayMs + kDayMs; minuteMs += kMinuteMs) {
            std::array<BlockSummary, kBlockCount> minute{};
            for (std::int64_t t = minuteMs; t < minuteMs + kMinuteMs; t += 1'000) {
                const bool recorded = PlantRecorded(t, endMs);
                if (recorded != recording) {
                    db.InsertEvent(line, recorded ? Opened(t)
                                                  : HistoryEvent{t, LineChange::PortClosed, {}});
                    recording = recorded;
                }
                if (!recorded) {
                    continue;
                }
                const auto block = static_cast<std::uint8_t>((t / 1'000) % kBlockCount);
                const HistoryRegisters registers = PlantAnswer(block, t);
                // Summaries take every recorded answer, even those older than the raw-answer
                // window.
                minute[block].Take(block, registers);
                if (t >= answersFromMs) {
                    db.InsertAnswer(line, {t, block, registers});
                    ++counts.answers;
                }
            }
            for (std::uint8_t block = 0; block < kBlockCount; ++block) {
                // A block with no answer in the minute, as inside a gap, gets no summary row.
                if (minute[block].count > 0) {
                    db.WriteMinute(line, minuteMs, block, minute[block]);
                }
            }
            const std::int64_t nextMs = minuteMs + kMinuteMs;
            // The final condition rolls up the last, partial hour when endMs is not on an hour.
            if (nextMs % kHourMs == 0 || nextMs == endMs) {
                db.RollUpHour(line, FloorTo(minuteMs, kHourMs));
            }
        }
        transaction.Commit();
        // Keyed on the absolute day number, not on the loop's count.
        if (store.progress && Day(dayMs) % 30 == 0) {
            store.progress(std::to_string((endMs - dayMs) / kDayMs) + " days to go");
        }
    }
    counts.minutes = db.connection().QueryInt("SELECT count(*) FROM minutes");
    counts.hours = db.connection().QueryInt("SELECT count(*) FROM hours");
    // TRUNCATE copies the WAL into the main file and empties it, so the file stands alone.
    db.connection().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return counts;
}
