/*
 * Checks TrendCsv, which turns the kept samples between two times into CSV bytes: a heading, then
 * one row per sample at its local time with its offset, filling only the columns of the block that
 * answered. The samples come from the scripted poll schedule in trend_script.h. Each test sets the
 * time zone through TZ before any time is formatted, so the expected rows hold on any machine.
 */
#include <QByteArrayList>
#include <QString>
#include <gtest/gtest.h>

#include "answer_from_image.h"
#include "trend_csv.h"
#include "trend_script.h"

namespace {

// Nineteen columns: the time, then eighteen values.
const char* const kHeading =
    "Time,Temperature (°C),Input quantity (%),Output quantity (%),Setpoint (%),Current R (A),"
    "Current S (A),Current T (A),Voltage (V),Running (0/1),Alarm PWER (0/1),Alarm R (0/1),"
    "Alarm S (0/1),Alarm T (0/1),Alarm TEMP MAX (0/1),Alarm TEMP LOA (0/1),"
    "Alarm CUUR MAX (0/1),Alarm CUUR PLO (0/1),Alarm CUUR SHO (0/1)\n";

// Cycles 0 and 1 answered, 2 to 4 silent, 5 answered but for block 2.
TrendSamples Script() {
    // Cycles 0 and 1 come from AnswerCycles; cycle 5 is added by hand without block 2.
    TrendSamples samples;
    AnswerCycles(samples, 0, 2);
    // With a cycle of three seconds, cycle 5 falls at 08:00:15 for block 0 and 08:00:16 for block
    // 1; there is no row at 08:00:17 because block 2 never answers.
    samples.Answer(AnswerFromImage(0, ScriptImage(5), ScriptTime(5, 0)));
    samples.Answer(AnswerFromImage(1, ScriptImage(5), ScriptTime(5, 1)));
    return samples;
}

} // namespace

// Block 0 fills the setpoint and running columns, block 1 temperature, quantities and alarms, and
// block 2 currents and voltage. The end, cycle 9, lies past every sample, so all eight rows
// appear.
TEST(TrendCsv, AFixedScriptByteForByte) {
    UseTimeZone("UTC");
    const TrendSamples samples = Script();
    const QByteArray expected =
        QByteArray(kHeading) +
        "2026-12-12T08:00:00.000+00:00,,,,50.00,,,,,1,,,,,,,,,\n"
        "2026-12-12T08:00:01.000+00:00,25,52.5,50.0,,,,,,,1,0,0,0,0,0,0,0,1\n"
        "2026-12-12T08:00:02.000+00:00,,,,,12.5,12.6,12.7,230.1,,,,,,,,,,\n"
        "2026-12-12T08:00:03.000+00:00,,,,50.00,,,,,1,,,,,,,,,\n"
        "2026-12-12T08:00:04.000+00:00,26,53.5,51.0,,,,,,,1,0,0,0,0,0,0,0,1\n"
        "2026-12-12T08:00:05.000+00:00,,,,,13.5,13.6,13.7,230.1,,,,,,,,,,\n"
        "2026-12-12T08:00:15.000+00:00,,,,50.00,,,,,1,,,,,,,,,\n"
        "2026-12-12T08:00:16.000+00:00,30,57.5,55.0,,,,,,,1,0,0,0,0,0,0,0,1\n";
    EXPECT_EQ(TrendCsv(samples, ScriptClock(), kScriptStartMs, ScriptTime(9, 0)), expected);
}

// The first range runs from 08:00:02 to 08:00:03, and both of its end samples are kept. The second
// runs from 08:00:06 to 08:00:14, inside the silence, so only the heading is left.
TEST(TrendCsv, OnlyTheRangeOnScreenWithItsEndsIncluded) {
    UseTimeZone("UTC");
    const TrendSamples samples = Script();
    const QByteArray expected = QByteArray(kHeading) +
                                "2026-12-12T08:00:02.000+00:00,,,,,12.5,12.6,12.7,230.1,,,,,,,,,,\n"
                                "2026-12-12T08:00:03.000+00:00,,,,50.00,,,,,1,,,,,,,,,\n";
    EXPECT_EQ(TrendCsv(samples, ScriptClock(), ScriptTime(0, 2), ScriptTime(1, 0)), expected);
    EXPECT_EQ(TrendCsv(samples, ScriptClock(), ScriptTime(2, 0), ScriptTime(4, 2)),
              QByteArray(kHeading));
}

// One sample at 08:00 UTC. POSIX TZ counts west as positive: IST-5:30 gives 13:30+05:30, and EST5
// gives 03:00-05:00.
TEST(TrendCsv, LocalTimeCarriesItsOffset) {
    const struct {
        const char* tz;
        const char* firstTime;
    } cases[] = {
        {"UTC", "2026-12-12T08:00:00.000+00:00"},
        {"IST-5:30", "2026-12-12T13:30:00.000+05:30"},
        {"EST5", "2026-12-12T03:00:00.000-05:00"},
    };
    TrendSamples samples;
    samples.Answer(AnswerFromImage(0, ScriptImage(0), kScriptStartMs));
    for (const auto& c : cases) {
        UseTimeZone(c.tz);
        const QList<QByteArray> rows =
            TrendCsv(samples, ScriptClock(), kScriptStartMs, kScriptStartMs).split('\n');
        // Three pieces: the heading, the one row, and the empty piece after the final newline.
        ASSERT_EQ(rows.size(), 3) << c.tz;
        EXPECT_EQ(rows[1].left(rows[1].indexOf(',')), c.firstTime) << c.tz;
    }
}
