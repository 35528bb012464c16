#pragma once

// The publisher's thread: connects, keeps the connection, publishes the newest state and
// the events in order, and after a failure waits out the back-off and tries again. It
// owns everything it touches but the inbox, which it shares with the GUI thread.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backoff.h"
#include "event_queue.h"
#include "mqtt_connection.h"
#include "publish_settings.h"
#include "publisher_inbox.h"

class PublisherLoop {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kAnswerTime{10}; // for TCP, TLS and the broker
    static constexpr std::chrono::seconds kCloseTime{1};   // for "offline" on a clean close
    static constexpr std::size_t kEventsInFlight = 64;

    PublisherLoop(PublishSettings settings, std::shared_ptr<PublisherInbox> inbox);
    void Run();

private:
    void TakeMail();
    void Attempt();
    void Serve();
    void WaitForRetry();
    int PollTimeoutMs() const;
    void Accepted();
    void Flush();
    void FlushState();
    void FlushEvents();
    void TakeAcks();
    void Failed();
    void Close();
    bool Publish(const std::string& topic, const std::string& payload, bool retain,
                 const std::string& what, int* mid);
    void Report();

    PublishSettings settings_;
    std::shared_ptr<PublisherInbox> inbox_;
    std::unique_ptr<MqttConnection> connection_;
    bool stopping_ = false;
    Backoff backoff_;
    MqttConnection::Protocol protocol_ = MqttConnection::Protocol::Mqtt5;
    Clock::time_point nextAttempt_{};
    Clock::time_point answerDeadline_{};
    std::optional<StateSnapshot> state_;
    bool stateDue_ = false;
    std::optional<PanelTime> staleAt_; // when a good block of the published state turns stale
    int stateMid_ = 0;
    std::size_t stateBytes_ = 0;
    std::map<int, std::string> otherMids_; // status and discovery messages in flight
    EventQueue events_;
    PublisherStatus status_;
};
