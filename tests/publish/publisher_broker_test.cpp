// The publisher against a real Mosquitto broker on loopback, seen by mosquitto_sub as a
// plant's dashboard sees it.
#include <QJsonArray>
#include <QJsonObject>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "broker.h"
#include "old_broker.h"
#include "publish_listener.h"
#include "publisher.h"
#include "snapshot_fixture.h"
#include "subscriber.h"

namespace {

using namespace std::chrono_literals;

// Enables publishing to loopback at the broker's port with the given prefix. Everything else keeps
// its default: no user, no password, no discovery.
PublishSettings SettingsFor(const Broker& broker, const std::string& prefix) {
    PublishSettings settings;
    settings.enabled = true;
    settings.host = "127.0.0.1";
    settings.port = static_cast<std::uint16_t>(broker.port());
    settings.prefix = prefix;
    return settings;
}

// Waits until the publisher's status satisfies the condition.
template <typename Condition>
PublisherStatus WaitFor(const Publisher& publisher, Condition condition,
                        std::chrono::milliseconds limit = 10s) {
    // Polls Status every 10 ms until the condition holds or the limit passes. It returns the last
    // status either way, so the caller's expectation shows the state that was reached instead of
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    PublisherStatus status = publisher.Status();
    while (!condition(status) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        status = publisher.Status();
    }
    return status;
}

QJsonObject Value(const QJsonObject& state, const char* key) {
    return state["values"].toObject()[QLatin1String(key)].toObject();
}

bool IsConnected(const PublisherStatus& s) {
    return s.state == PublisherState::Connected;
}

// The outage of the broker in the outage test: a few seconds in CI, 30 s on the bench
// (M7_MQTT_OUTAGE_SECONDS=30).
std::chrono::seconds OutageLength() {
    // Unset means 3 seconds. A set value is read with atoi as whole seconds.
    const char* text = std::getenv("M7_MQTT_OUTAGE_SECONDS");
    return std::chrono::seconds(text != nullptr ? std::atoi(text) : 3);
}

} // namespace

TEST(PublisherBroker, ASubscriberSeesOnlineStatesEventsAndOfflineOnClose) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    const std::string prefix = "m7/test/ttyUSB0/1";
    Subscriber dashboard(broker.port(), prefix + "/#");
    PanelClock clock;
    PublishListener listener(clock);
    // Held in a unique_ptr so it can be destroyed in the middle of the test, which sends the
    // orderly offline.
    auto publisher = std::make_unique<Publisher>(SettingsFor(broker, prefix));
    // The listener turns line changes, answers and events into publications. It is detached again
    // before the publisher is destroyed, so it never points at a dead object.
    listener.SetPublisher(publisher.get());
    const auto online = dashboard.Await(prefix + "/status", "online");
    ASSERT_TRUE(online);

    const PanelTime now = clock.Now();
    listener.LineChanged(LineChange::PollingOn, now, {});
    // The raw bases chosen here give the temperature 252 and voltage 230.3 checked below.
    listener.Answer(AnswerOf(0, now, 5000));
    listener.Answer(AnswerOf(1, now, 250));
    listener.Answer(AnswerOf(2, now, 2300));
    // The event and the state after the last block's answer, with every block good.
    QJsonObject event;
    QJsonObject state;
    // Captures state by reference, so each loop pass tests the latest state. Block 2 is good only
    // in a state published after the third answer; earlier states still show it without data.
    const auto everyBlockGood = [&state] {
        const QJsonArray blocks = state.value("blocks").toArray();
        return blocks.size() == 3 && blocks.at(2).toObject().value("quality") == "good";
    };
    // The status may be heard again (retained, then live) before the rest.
    while (event.isEmpty() || !everyBlockGood()) {
        // A single ASSERT inside the loop ends the test if the dashboard hears nothing, rather
        // than looping forever.
        const auto heard = dashboard.Next();
        ASSERT_TRUE(heard);
        if (heard->topic == prefix + "/events") {
            event = ParseObject(heard->payload);
        } else if (heard->topic == prefix + "/state") {
            state = ParseObject(heard->payload);
        }
    }
    EXPECT_EQ(event["event"].toString(), "polling_on");
    EXPECT_DOUBLE_EQ(Value(state, "temperature")["value"].toDouble(), 252);
    EXPECT_DOUBLE_EQ(Value(state, "voltage")["value"].toDouble(), 230.3);
    EXPECT_EQ(Value(state, "voltage")["quality"].toString(), "good");

    // Polling off: an event, and a state that says the values are stale now, well before
    // they would turn stale by age.
    listener.LineChanged(LineChange::PollingOff, clock.Now(), {});
    std::optional<Heard> off;
    std::optional<Heard> stale;
    while (!off || !stale) {
        // Half the freshness window as the limit. If the stale state arrives within it, it must
        // come from polling off and not from age.
        auto heard = dashboard.Next(BlockQuality::kFreshFor / 2);
        ASSERT_TRUE(heard);
        if (heard->topic == prefix + "/events") {
            off = std::move(heard);
        } else if (heard->topic == prefix + "/state") {
            stale = std::move(heard);
        }
    }
    EXPECT_EQ(ParseObject(off->payload)["event"].toString(), "polling_off");
    EXPECT_EQ(Value(ParseObject(stale->payload), "voltage")["quality"].toString(), "stale");

    // A dashboard that starts later gets the retained status and state at once.
    Subscriber late(broker.port(), prefix + "/#");
    // A subscriber that connects later gets the retained state first. It must equal the last state
    // published, byte for byte.
    const auto retainedState = late.Await(prefix + "/state");
    ASSERT_TRUE(retainedState);
    EXPECT_TRUE(retainedState->retained);
    EXPECT_EQ(retainedState->payload, stale->payload);

    // Detach first, then destroy, so no event can reach a publisher that is being torn down. After
    // offline, 300 ms of silence on events is expected.
    listener.SetPublisher(nullptr);
    publisher.reset();
    const auto offline = dashboard.Await(prefix + "/status");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->payload, "offline");
    EXPECT_FALSE(dashboard.Await(prefix + "/events", {}, 300ms)) << "nothing after offline";
}

TEST(PublisherBroker, TheLastWillSaysOfflineWhenThePublisherIsKilled) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    const std::string prefix = "m7/test/will/1";
    Subscriber dashboard(broker.port(), prefix + "/status");
    // A separate process, so SIGKILL leaves the publisher no chance to send offline itself. Only
    // the broker's last will can report it.
    SpawnedProcess probe({M7_PUBLISH_PROBE_PATH, std::to_string(broker.port()), prefix});
    ASSERT_EQ(probe.ReadLine(10s), "started");
    ASSERT_TRUE(dashboard.Await(prefix + "/status", "online"));
    probe.Stop(SIGKILL);
    const auto will = dashboard.Next(10s);
    ASSERT_TRUE(will);
    EXPECT_EQ(will->payload, "offline");
    // A fresh subscriber made after the will. Its first message must be the retained offline,
    // which shows the will is published retained.
    const auto retained = Subscriber(broker.port(), prefix + "/status").Next();
    ASSERT_TRUE(retained);
    EXPECT_TRUE(retained->retained);
    EXPECT_EQ(retained->payload, "offline");
}

TEST(PublisherBroker, EveryEventArrivesInOrderAfterTheBrokerWasAwayAndOnlyTheNewestState) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    const std::string prefix = "m7/test/outage/1";
    // A lasting session: the broker keeps what is published for it across its restart.
    auto dashboard = std::make_unique<Subscriber>(broker.port(), prefix + "/#", "dashboard");
    PanelClock clock;
    PublishListener listener(clock);
    Publisher publisher(SettingsFor(broker, prefix));
    listener.SetPublisher(&publisher);
    ASSERT_TRUE(dashboard->Await(prefix + "/status", "online"));

    int sent = 0;
    // Each call raises sent by one and alternates raised and cleared. The publisher numbers events
    // from 1, so the n-th call should arrive with seq n.
    const auto alarm = [&] {
        ++sent;
        listener.Event({clock.NowWallMs(),
                        "alarm",
                        sent % 2 ? "raised" : "cleared",
                        "alarm " + std::to_string(sent),
                        {{"alarm", "temp_max"}}});
    };
    for (int i = 0; i < 20; ++i) {
        alarm();
    }
    // Stopping the broker after 20 events. The wait ends once the publisher notices the link is
    // gone, and it must say why in lastError.
    broker.Stop();
    const PublisherStatus away =
        WaitFor(publisher, [](const PublisherStatus& s) { return !IsConnected(s); });
    EXPECT_FALSE(away.lastError.isEmpty());
    const auto until = std::chrono::steady_clock::now() + OutageLength();
    // Each 100 ms of the outage adds an event and a new block 1 answer whose base is newest. The
    // cast keeps the counter within 16 bits.
    std::uint16_t newest = 0;
    while (std::chrono::steady_clock::now() < until) {
        alarm();
        newest = static_cast<std::uint16_t>(newest + 1);
        listener.Answer(AnswerOf(1, clock.Now(), newest));
        std::this_thread::sleep_for(100ms);
    }
    // Events made during the outage are held in the queue rather than thrown away.
    EXPECT_GT(publisher.Status().queued, 0U);
    ASSERT_TRUE(broker.Start());
    // The dashboard's own client comes back by itself; so does the publisher.
    EXPECT_TRUE(IsConnected(WaitFor(publisher, IsConnected, 40s)));
    for (int i = 0; i < 20; ++i) {
        alarm();
    }

    std::vector<int> seqs;
    std::vector<std::string> statesAfter;
    // Reads until as many distinct events as were sent have arrived. Any state heard meanwhile is
    // collected.
    while (static_cast<int>(seqs.size()) < sent) {
        const auto heard = dashboard->Next(15s);
        ASSERT_TRUE(heard) << "heard " << seqs.size() << " of " << sent << " events";
        const QJsonObject json = ParseObject(heard->payload);
        if (heard->topic == prefix + "/events") {
            const int seq = json["seq"].toInt();
            // At least once: an event the broker had not acknowledged may come twice.
            if (seqs.empty() || seq > seqs.back()) {
                seqs.push_back(seq);
            }
        } else if (heard->topic == prefix + "/state") { // none before the outage
            statesAfter.push_back(heard->payload);
        }
    }
    // With the duplicates skipped, seqs must be exactly 1, 2, …, sent: in order, with no gap.
    for (int i = 0; i < sent; ++i) {
        ASSERT_EQ(seqs.at(i), i + 1) << "events in order, none missing";
    }
    ASSERT_FALSE(statesAfter.empty());
    // States are not queued during the outage. After it, only the newest arrives, perhaps followed
    // by one more.
    EXPECT_LE(statesAfter.size(), 2U) << "states are not queued while the broker is away";
    // input is block 1's base divided by 10, as 250 gave 25.0 earlier. With newest 30, the last
    // state must show 3.0.
    EXPECT_EQ(Value(ParseObject(statesAfter.back()), "input")["value"].toDouble(), newest / 10.0);
    // Nothing was dropped, so the queue held every event made during the outage.
    EXPECT_EQ(publisher.Status().dropped, 0U);
}

TEST(PublisherBroker, AfterARefusedConnectionItRetriesWithAGrowingBackoff) {
    // Each connection attempt is refused at once, so the waits between attempts are all that the
    // status shows.
    Broker broker; // configured, never started: nothing listens on its port
    Publisher publisher(SettingsFor(broker, "m7/test/backoff/1"));
    std::vector<int> waits;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Records each new retrySeconds seen while Waiting, polling every 20 ms. The waits 1 and 2 fit
    // well inside the 5 s deadline before the third wait shows.
    while (waits.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        const PublisherStatus status = publisher.Status();
        if (status.state == PublisherState::Waiting &&
            (waits.empty() || waits.back() != status.retrySeconds)) {
            waits.push_back(status.retrySeconds);
            EXPECT_TRUE(status.lastError.contains("refused the connection"))
                << status.lastError.toStdString();
        }
        std::this_thread::sleep_for(20ms);
    }
    // The wait doubles from one second.
    EXPECT_EQ(waits, (std::vector<int>{1, 2, 4}));
}

TEST(PublisherBroker, AMessageLargerThanTheBrokerTakesIsReportedAndTheRestGoesOn) {
    BrokerOptions options;
    // 600 bytes is enough for the status and an event but too small for a state payload.
    options.maxPacketSize = 600;
    Broker broker(options);
    ASSERT_TRUE(broker.Start());
    const std::string prefix = "m7/test/large/1";
    Subscriber dashboard(broker.port(), prefix + "/#");
    PanelClock clock;
    PublishListener listener(clock);
    Publisher publisher(SettingsFor(broker, prefix));
    listener.SetPublisher(&publisher);
    ASSERT_TRUE(dashboard.Await(prefix + "/status", "online"));
    // The answer makes a state publication that the broker refuses. The event after it is small,
    // and it must still go out.
    listener.Answer(AnswerOf(0, clock.Now(), 0));
    listener.LineChanged(LineChange::PollingOn, clock.Now(), {});
    const auto event = dashboard.Await(prefix + "/events");
    ASSERT_TRUE(event) << "a small message still goes out";
    const PublisherStatus status =
        WaitFor(publisher, [](const PublisherStatus& s) { return !s.lastError.isEmpty(); });
    // The error names the topic that failed, and the publisher stays connected afterwards.
    EXPECT_TRUE(status.lastError.contains("state")) << status.lastError.toStdString();
    EXPECT_TRUE(status.lastError.contains("larger than the broker accepts"))
        << status.lastError.toStdString();
    EXPECT_TRUE(IsConnected(status));
}

TEST(PublisherBroker, DiscoveryConfigsAreRetainedForHomeAssistant) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    const std::string prefix = "m7/test/ha/1";
    PublishSettings settings = SettingsFor(broker, prefix);
    settings.discovery = true;
    Publisher publisher(settings);
    ASSERT_TRUE(IsConnected(WaitFor(publisher, IsConnected)));
    Subscriber homeAssistant(broker.port(), "homeassistant/#");
    int configs = 0;
    // Collects every config heard until 2 s pass with nothing new. Each config must be retained
    // and point its state_topic at the prefix's state topic.
    while (const auto heard = homeAssistant.Next(2s)) {
        EXPECT_TRUE(heard->retained);
        EXPECT_EQ(ParseObject(heard->payload)["state_topic"].toString().toStdString(),
                  prefix + "/state");
        ++configs;
    }
    // One config for each of the nine values, one more, and one for each alarm bit.
    EXPECT_EQ(configs, 9 + 1 + static_cast<int>(regmap::kAlarmBits.size()));
}

TEST(Publisher, APrefixWithAWildcardIsRefusedWithItsReason) {
    PublishSettings settings;
    settings.host = "127.0.0.1";
    // A + inside the prefix is refused when the publisher is built, before any connection, and the
    // status gives the reason.
    settings.prefix = "m7/+/line";
    const Publisher publisher(settings);
    const PublisherStatus status = publisher.Status();
    EXPECT_EQ(status.state, PublisherState::Off);
    EXPECT_TRUE(status.lastError.contains("+ or #")) << status.lastError.toStdString();
}

TEST(PublisherBroker, ABrokerThatSpeaksOnlyMqtt311GetsEverythingInThatVersion) {
    OldBroker broker;
    PublishSettings settings;
    settings.host = "127.0.0.1";
    settings.port = static_cast<std::uint16_t>(broker.port());
    settings.prefix = "m7/test/old/1";
    Publisher publisher(settings);
    // The publisher connects to a broker that speaks only MQTT 3.1.1 and notes the fallback
    // version in lastError.
    const PublisherStatus status = WaitFor(publisher, IsConnected);
    EXPECT_TRUE(IsConnected(status));
    EXPECT_TRUE(status.lastError.contains("MQTT 3.1.1")) << status.lastError.toStdString();
    publisher.Event({0, "test", "e", "e", {}});
    // Two publications are counted: the online status and the test event, both acknowledged by the
    // old broker.
    EXPECT_EQ(
        WaitFor(publisher, [](const PublisherStatus& s) { return s.published >= 2; }).published, 2U)
        << "online and the event, acknowledged";
}
