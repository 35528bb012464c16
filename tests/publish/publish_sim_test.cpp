// End to end: the real panel polls m7-sim and publishes to a Mosquitto broker of the
// test's own; mosquitto_sub sees what a plant's dashboard would.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "broker.h"
#include "sim_process.h"
#include "snapshot_fixture.h"
#include "subscriber.h"

namespace {

using namespace std::chrono_literals;

QJsonObject Value(const QJsonObject& state, const char* key) {
    return state["values"].toObject()[QLatin1String(key)].toObject();
}

QJsonObject Alarm(const QJsonObject& state, const char* key) {
    return state["alarms"].toObject()[QLatin1String(key)].toObject();
}

// The next state whose three blocks are all good and which satisfies the condition.
template <typename Condition>
QJsonObject AwaitState(Subscriber& dashboard, const std::string& topic, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto heard = dashboard.Await(topic, {}, 10s);
        if (!heard) {
            break;
        }
        const QJsonObject state = ParseObject(heard->payload);
        const QJsonArray blocks = state["blocks"].toArray();
        bool good = blocks.size() == kBlockCount;
        for (const QJsonValue& block : blocks) {
            good = good && block.toObject()["quality"] == "good";
        }
        if (good && condition(state)) {
            return state;
        }
    }
    return {};
}

} // namespace

TEST(PublishSim, TheDashboardSeesTheSimulatorsValuesAlarmsAndTheLastWill) {
    QTemporaryDir home; // the panel keeps nothing in the real home
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    Broker broker;
    ASSERT_TRUE(broker.Start());
    SimProcess sim;
    ASSERT_FALSE(sim.devicePath().isEmpty());
    const std::string prefix = "m7/e2e/line/1";
    Subscriber dashboard(broker.port(), prefix + "/#");
    SpawnedProcess panel({M7_PUBLISHING_PANEL_PATH, "--publish",
                          "mqtt://127.0.0.1:" + std::to_string(broker.port()) + "/" + prefix,
                          sim.devicePath().toStdString()});
    ASSERT_EQ(panel.ReadLine(20s), "polling");
    ASSERT_TRUE(dashboard.Await(prefix + "/status", "online", 20s));
    for (const char* event : {"port_opened", "polling_on"}) {
        const auto heard = dashboard.Await(prefix + "/events", {}, 10s);
        ASSERT_TRUE(heard) << event;
        EXPECT_EQ(ParseObject(heard->payload)["event"].toString(), event);
    }

    // What m7-sim serves at rest: setpoint 5000, stopped, 25 °C, gauge top 3800, about
    // 2300 on the voltage, no alarms.
    const QJsonObject state =
        AwaitState(dashboard, prefix + "/state", [](const QJsonObject&) { return true; });
    ASSERT_FALSE(state.isEmpty());
    EXPECT_DOUBLE_EQ(Value(state, "setpoint")["value"].toDouble(), 50.0);
    EXPECT_EQ(Value(state, "setpoint")["unit"].toString(), "%");
    EXPECT_DOUBLE_EQ(Value(state, "temperature")["value"].toDouble(), 25);
    EXPECT_DOUBLE_EQ(Value(state, "voltage_top")["value"].toDouble(), 380.0);
    EXPECT_NEAR(Value(state, "voltage")["value"].toDouble(), 230.0, 2.0);
    EXPECT_EQ(Value(state, "voltage")["unit"].toString(), "V");
    EXPECT_FALSE(state["running"].toObject()["value"].toBool());
    EXPECT_FALSE(Alarm(state, "pwer")["active"].toBool());

    // Alarms raised at the controller appear by name: as events of the alarm journal, in
    // bit order, and in the state.
    sim.command("alarms 0x11");
    for (const char* alarm : {"pwer", "temp_max"}) {
        const auto heard = dashboard.Await(prefix + "/events", {}, 10s);
        ASSERT_TRUE(heard) << alarm;
        const QJsonObject event = ParseObject(heard->payload);
        EXPECT_EQ(event["kind"].toString(), "alarm");
        EXPECT_EQ(event["event"].toString(), "raised");
        EXPECT_EQ(event["alarm"].toString(), alarm);
        EXPECT_EQ(event["state"].toString(), "active_unacknowledged");
    }
    const QJsonObject raised = AwaitState(dashboard, prefix + "/state", [](const QJsonObject& s) {
        return Alarm(s, "pwer")["active"].toBool();
    });
    ASSERT_FALSE(raised.isEmpty());
    EXPECT_TRUE(Alarm(raised, "temp_max")["active"].toBool());
    EXPECT_FALSE(Alarm(raised, "r")["active"].toBool());

    panel.Stop(SIGKILL);
    EXPECT_TRUE(dashboard.Await(prefix + "/status", "offline", 10s));
}
