#pragma once

// Scripted answers for the trend tests: the panel's poll schedule (block 0, 1, 2 one
// second apart, a cycle every three), values that change every cycle, silences and
// breaks where a test asks for them.
#include <QtGlobal>
#include <cstdint>
#include <ctime>

#include "answer_from_image.h"
#include "register_image.h"
#include "trend_samples.h"

inline constexpr qint64 kScriptStartMs = 1'797'062'400'000; // 2026-12-12T08:00:00Z

// Sets the process's time zone before any local time is formed.
inline void UseTimeZone(const char* tz) {
    qputenv("TZ", tz);
    tzset();
}

// Cycle c: temperature 25 + c, input 52.5 + c %, output 50 + c %, setpoint 50 %, running,
// alarms PWER and CUUR SHO, currents 12.5 + c A (S and T 0.1 A and 0.2 A above),
// voltage 230.1 V.
inline RegisterImage ScriptImage(int cycle) {
    RegisterImage image;
    image.Registers[0] = 5000;
    image.Registers[3] = 1;
    image.Registers[10] = static_cast<std::uint16_t>(525 + 10 * cycle);
    image.Registers[11] = static_cast<std::uint16_t>(500 + 10 * cycle);
    image.Registers[12] = static_cast<std::uint16_t>(25 + cycle);
    image.Registers[13] = 0x0101;
    image.Registers[20] = static_cast<std::uint16_t>(125 + 10 * cycle);
    image.Registers[21] = static_cast<std::uint16_t>(126 + 10 * cycle);
    image.Registers[22] = static_cast<std::uint16_t>(127 + 10 * cycle);
    image.Registers[23] = 2301;
    return image;
}

// The scripts' times are steady and wall time at once.
inline const PanelClock& ScriptClock() {
    static const PanelClock clock([] { return FromSteadyMs(0); }, [] { return qint64{0}; });
    return clock;
}

inline qint64 ScriptTime(int cycle, std::uint8_t block) {
    return kScriptStartMs + cycle * kPollCycleMs + block * 1000;
}

// Every block answers in cycles [from, to).
inline void AnswerCycles(TrendSamples& samples, int from, int to) {
    for (int c = from; c < to; ++c) {
        const RegisterImage image = ScriptImage(c);
        for (std::uint8_t block = 0; block < kBlockCount; ++block) {
            samples.Answer(AnswerFromImage(block, image, ScriptTime(c, block)));
        }
    }
}
