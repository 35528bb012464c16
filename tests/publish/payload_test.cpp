// The JSON the publisher writes: values scaled from the register map with their units,
// quality from the one place that decides it, times as ISO 8601 local time, events.
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "json_text.h"
#include "publish_event.h"
#include "snapshot_fixture.h"
#include "state_payload.h"
#include "wall_time_text.h"

namespace {

// Steady-clock reading at which every answer in this file is given. Tests step past
// BlockQuality::kFreshFor from it to cross the staleness edge.
const PanelTime kStart = FromSteadyMs(1'000'000);

// Copies each answer's registers into its block slot and hands the same answer to the quality
// tracker, so values and quality come from one source. Blocks not listed stay unanswered.
StateSnapshot Snapshot(std::initializer_list<BlockAnswer> answers) {
    StateSnapshot snapshot;
    for (const BlockAnswer& answer : answers) {
        snapshot.registers.at(answer.block) = answer.registers;
        snapshot.quality.Answer(answer);
    }
    // Sets wall time = steady time + offset, so kStart maps to exactly 1'765'000'000'000 ms. That
    // is why block 1's last_good further down equals IsoLocalTime of that value.
    snapshot.wallOffsetMs = 1'765'000'000'000 - SteadyMs(kStart);
    return snapshot;
}

} // namespace

TEST(JsonText, EscapesWhatJsonRequiresAndWritesFixedDecimals) {
    const std::string text = JsonObject{}
                                 .String("s", "a\"b\\c\nd\x01")
                                 .Number("n", 12.345, 2)
                                 .Number("whole", 25, 0)
                                 .Bool("b", false)
                                 .Null("z")
                                 .Text();
    EXPECT_EQ(text, R"({"s":"a\"b\\c\nd\u0001","n":12.35,"whole":25,"b":false,"z":null})");
    // Parsing the text back with Qt checks that it is valid JSON that decodes to the original
    // bytes, not just that it matches the expected string.
    const QJsonObject parsed = ParseObject(text);
    EXPECT_EQ(parsed["s"].toString(), QString("a\"b\\c\nd\x01"));
}

TEST(WallTimeText, IsIsoLocalTimeWithMillisecondsAndOffset) {
    // tzset is called after each change of TZ so the local-time conversion uses the new zone. The
    // same instant then shows offsets +08:00 and -05:00, with clock fields 13 hours apart.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    EXPECT_EQ(IsoLocalTime(1'765'000'000'123), "2025-12-06T13:46:40.123+08:00");
    setenv("TZ", "America/New_York", 1);
    tzset();
    EXPECT_EQ(IsoLocalTime(1'765'000'000'123), "2025-12-06T00:46:40.123-05:00");
    // One millisecond before the epoch must round down to the previous second with .999, rather
    // than give a negative fraction.
    EXPECT_EQ(IsoLocalTime(-1), "1969-12-31T18:59:59.999-05:00");
    // TZ is removed and tzset called again so later tests see the process's own zone.
    unsetenv("TZ");
    tzset();
}

// Each expected value is a raw count from the comment below divided by the quantity's scale. For
// example, setpoint 50.00 comes from block 0's raw 5000. Every block was answered at kStart, so
// each value is good.
TEST(StatePayload, CarriesEveryShownValueScaledWithUnitAndQuality) {
    // Block 0 registers 0..9 = 5000.., block 1 = 250.., block 2 = 2300..
    const StateSnapshot snapshot =
        Snapshot({AnswerOf(0, kStart, 5000), AnswerOf(1, kStart, 250), AnswerOf(2, kStart, 2300)});
    const QJsonObject state = ParseObject(StatePayload(snapshot, kStart));
    const QJsonObject values = state["values"].toObject();
    struct Case {
        // A reference into regmap, so the key and unit checked are the ones the payload is built
        // from.
        const Quantity& quantity;
        double value;
    };
    for (const Case& c :
         {Case{regmap::kSetpoint, 50.00}, Case{regmap::kInput, 25.0}, Case{regmap::kOutput, 25.1},
          Case{regmap::kTemperature, 252}, Case{regmap::kCurrentR, 230.0},
          Case{regmap::kVoltage, 230.3}, Case{regmap::kVoltageTop, 25.5}}) {
        const QJsonObject v = values[QString::fromUtf8(c.quantity.key)].toObject();
        EXPECT_DOUBLE_EQ(v["value"].toDouble(), c.value) << c.quantity.key;
        EXPECT_EQ(v["unit"].toString(), QString::fromUtf8(c.quantity.unit)) << c.quantity.key;
        EXPECT_EQ(v["quality"].toString(), "good") << c.quantity.key;
    }
    EXPECT_EQ(values.size(), 9) << "every value register, no bit register";
    // Register 3 = 5003 (bit 0 set); register 13 = 253.
    EXPECT_TRUE(state["running"].toObject()["value"].toBool());
    const QJsonObject alarms = state["alarms"].toObject();
    ASSERT_EQ(alarms.size(), 9);
    // Every entry of the alarm table is checked against the single raw word 253. An alarm is
    // active exactly when its bit is set there, and its name comes from the table.
    for (const NamedBit& bit : regmap::kAlarmBits) {
        const QJsonObject alarm = alarms[QString::fromUtf8(bit.key)].toObject();
        EXPECT_EQ(alarm["name"].toString(), QString::fromUtf8(bit.name));
        EXPECT_EQ(alarm["active"].toBool(), BitSet(253, bit.bit)) << bit.key;
    }
    const QJsonArray blocks = state["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 3);
    // Block 1 spans registers 10 to 19. Its last_good is the wall time of kStart through the
    // offset set in Snapshot.
    EXPECT_EQ(blocks[1].toObject()["registers"].toString(), "10-19");
    EXPECT_EQ(blocks[1].toObject()["last_good"].toString(),
              QString::fromStdString(IsoLocalTime(1'765'000'000'000)));
    // The current time differs per run, so only the shape is checked: a date, T, a time with three
    // millisecond digits, and a signed hh:mm offset.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)")
                    .match(state["time"].toString())
                    .hasMatch());
}

TEST(StatePayload, QualityFollowsTheBlocksAnswersAndTheLine) {
    // Only blocks 0 and 1 answer; block 2 never does.
    StateSnapshot snapshot = Snapshot({AnswerOf(0, kStart, 0), AnswerOf(1, kStart, 0)});
    const auto quality = [&](PanelTime now, const Quantity& q) {
        return ParseObject(StatePayload(snapshot, now))["values"]
            .toObject()[QString::fromUtf8(q.key)]
            .toObject();
    };
    EXPECT_EQ(quality(kStart, regmap::kTemperature)["quality"].toString(), "good");
    // A quantity from a block that never answered reports no_data with a null value. That block's
    // last_good is null too.
    const QJsonObject noData = quality(kStart, regmap::kVoltage);
    EXPECT_EQ(noData["quality"].toString(), "no_data");
    EXPECT_TRUE(noData["value"].isNull());
    EXPECT_TRUE(ParseObject(StatePayload(snapshot, kStart))["blocks"][2]["last_good"].isNull());

    // One millisecond past the freshness window. At exactly kStart + kFreshFor the value is still
    // good, so the window includes its end.
    const PanelTime late = kStart + BlockQuality::kFreshFor + std::chrono::milliseconds(1);
    EXPECT_EQ(quality(late - std::chrono::milliseconds(1), regmap::kTemperature)["quality"],
              "good");
    EXPECT_EQ(quality(late, regmap::kTemperature)["quality"], "stale");
    // NextStaleTime gives the moment the next good block turns stale, which here is late. Once
    // that moment has passed, nothing fresh is left to expire, so it gives nullopt.
    EXPECT_EQ(NextStaleTime(snapshot, kStart), late);
    EXPECT_EQ(NextStaleTime(snapshot, late), std::nullopt);

    // Closing the port makes good values stale at once, whatever their age, and leaves no
    // staleness deadline to wait for.
    snapshot.quality.LineChanged(LineChange::PortClosed, kStart, {});
    EXPECT_EQ(quality(kStart, regmap::kTemperature)["quality"], "stale");
    EXPECT_EQ(NextStaleTime(snapshot, kStart), std::nullopt);
}

// EventPayload copies the given sequence number. It adds dropped only when the count is nonzero,
// and line only when the line text is non-empty. text is the event's label, followed by ": " and
// the line text when there is one.
TEST(EventPayload, NumbersEventsAndReportsDroppedOnlyWhenThereWereSome) {
    const PublishEvent opened =
        LineEvent(LineChange::PortOpened, 1'765'000'000'000, "/dev/ttyUSB0, 19200 baud, 8N1");
    const QJsonObject first = ParseObject(EventPayload(opened, 7, 0));
    EXPECT_EQ(first["seq"].toInt(), 7);
    EXPECT_EQ(first["kind"].toString(), "line");
    EXPECT_EQ(first["event"].toString(), "port_opened");
    EXPECT_EQ(first["text"].toString(), "Port opened: /dev/ttyUSB0, 19200 baud, 8N1");
    EXPECT_EQ(first["line"].toString(), "/dev/ttyUSB0, 19200 baud, 8N1");
    EXPECT_FALSE(first.contains("dropped"));

    const PublishEvent off = LineEvent(LineChange::PollingOff, 1'765'000'000'000, {});
    const QJsonObject second = ParseObject(EventPayload(off, 8, 42));
    EXPECT_EQ(second["event"].toString(), "polling_off");
    EXPECT_EQ(second["text"].toString(), "Polling off");
    EXPECT_FALSE(second.contains("line"));
    EXPECT_EQ(second["dropped"].toInt(), 42);
}
