/*
 * Runs the publishing window's test connection. It checks the settings first, then tries MQTT 5,
 * and if the broker refuses that version it retries with MQTT 3.1.1. The outcome becomes one line
 * of text. Each attempt drives its own connection by polling its socket until the broker accepts,
 * the connection stops running, or the answer time runs out.
 */
#include "connection_check.h"

#include <QCoreApplication>
#include <poll.h>

#include "mqtt_connection.h"
#include "publisher_loop.h"

namespace {

// Another id than the publisher's: the same id would take over the publisher's connection
// and publish its last will.
std::string CheckClientId(const PublishSettings& settings) {
    // The configured id, or the default one for the prefix when none is set, gets "-check"
    // appended.
    const std::string id =
        settings.clientId.empty() ? DefaultClientId(settings.prefix) : settings.clientId;
    return id + "-check";
}

} // namespace

namespace {

// One attempt: the facts of the connection, accepted or not.
ConnectionFacts Attempt(const PublishSettings& settings, MqttConnection::Protocol protocol) {
    MqttConnection connection(settings, CheckClientId(settings), nullptr, protocol);
    // One deadline covers the whole attempt, so each poll waits only for the time left.
    const auto deadline = PublisherLoop::Clock::now() + PublisherLoop::kAnswerTime;
    bool running = connection.Start();
    while (running && !connection.Accepted()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - PublisherLoop::Clock::now());
        if (left.count() <= 0) {
            // The connection is told it timed out before its facts are read.
            connection.TimedOut();
            break;
        }
        // Write readiness is asked for only while the connection has something to send.
        pollfd fd{connection.Socket(),
                  static_cast<short>(POLLIN | (connection.WantWrite() ? POLLOUT : 0)), 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
        // An error or hangup is passed as both readable and writable, so Service meets the failure
        // on whichever side it handles.
        const short trouble = POLLERR | POLLHUP;
        running = connection.Service((fd.revents & (POLLIN | trouble)) != 0,
                                     (fd.revents & (POLLOUT | trouble)) != 0);
    }
    // The test needs only the acceptance, so an accepted connection is ended at once.
    if (connection.Accepted()) {
        connection.Disconnect();
    }
    return connection.Facts();
}

} // namespace

ConnectionCheck CheckConnection(const PublishSettings& settings) {
    if (const auto problem = SettingsProblem(settings)) {
        return {false, *problem};
    }
    ConnectionFacts facts = Attempt(settings, MqttConnection::Protocol::Mqtt5);
    // Only an explicit refusal of the protocol version leads to a retry; other failures of the
    // MQTT 5 attempt are reported as they are.
    if (RefusedMqtt5(facts)) {
        facts = Attempt(settings, MqttConnection::Protocol::Mqtt311);
        if (facts.accepted) {
            return {true, QCoreApplication::translate(
                              "Publishing", "The broker accepted the connection (MQTT 3.1.1).")};
        }
    }
    // After a failed retry, the 3.1.1 attempt's facts are the ones described.
    if (facts.accepted) {
        return {true, QCoreApplication::translate("Publishing", "The broker accepted the "
                                                                "connection.")};
    }
    return {false, ConnectionFailureText(facts)};
}
