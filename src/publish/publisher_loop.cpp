/*
 * Runs the publisher's thread: a loop that connects, serves an accepted connection and waits out
 * back-offs until the inbox asks it to stop, reporting status after each turn. Serve polls the
 * wake-up eventfd and the socket together, takes mail, matches acknowledgements and flushes the
 * newest state and queued events. Failed drops the connection and schedules the next attempt.
 * Close announces "offline" and disconnects.
 */
#include "publisher_loop.h"

#include <algorithm>
#include <mosquitto.h>
#include <poll.h>

#include "discovery.h"

namespace {

constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";

int MsUntil(PublisherLoop::Clock::time_point when) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(when - PublisherLoop::Clock::now());
    // One millisecond is added because duration_cast truncates, so 0.4 ms left still waits 1 ms.
    // The result is held to 0..1000: 2400 ms left polls for 1000, and a past deadline polls
    // without waiting.
    return static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, 1000));
}

} // namespace

PublisherLoop::PublisherLoop(PublishSettings settings, std::shared_ptr<PublisherInbox> inbox)
    : settings_(std::move(settings)), inbox_(std::move(inbox)) {}

void PublisherLoop::Run() {
    // Taking mail before the first attempt lets a stop sent at once end the loop without
    // connecting.
    TakeMail();
    while (!stopping_) {
        if (connection_ == nullptr) {
            if (Clock::now() >= nextAttempt_) {
                Attempt();
            } else {
                WaitForRetry();
            }
        } else {
            Serve();
        }
        Report();
    }
    Close();
    Report();
}

void PublisherLoop::TakeMail() {
    PublisherInbox::Mail mail = inbox_->Take();
    if (mail.state) {
        state_ = std::move(mail.state);
        stateDue_ = true;
    }
    for (PublishEvent& event : mail.events) {
        events_.Push(std::move(event));
    }
    stopping_ = mail.stop;
}

void PublisherLoop::Attempt() {
    status_.state = PublisherState::Connecting;
    Report();
    // The will is published by the broker on <prefix>/status if the connection ends without a
    // clean disconnect.
    const MqttConnection::Will will{settings_.prefix + "/status", kOffline};
    connection_ = std::make_unique<MqttConnection>(settings_, settings_.clientId, &will, protocol_);
    // One deadline covers TCP, TLS and the broker's answer; Serve fails the attempt if it passes
    // unaccepted.
    answerDeadline_ = Clock::now() + kAnswerTime;
    if (!connection_->Start()) {
        Failed();
    }
}

void PublisherLoop::WaitForRetry() {
    pollfd wake{inbox_->WakeFd(), POLLIN, 0};
    // The wait ends at the retry time, or earlier on a wake-up; a stop in that mail ends Run with
    // no further attempt.
    if (::poll(&wake, 1, MsUntil(nextAttempt_)) > 0) {
        TakeMail();
    }
}

int PublisherLoop::PollTimeoutMs() const {
    // Before acceptance, wake at the answer deadline; afterwards at the next stale time, or once a
    // second.
    if (!connection_->Accepted()) {
        return MsUntil(answerDeadline_);
    }
    return staleAt_ ? MsUntil(*staleAt_) : 1000;
}

void PublisherLoop::Serve() {
    // Taken before Service so that the turn on which the broker accepts runs Accepted exactly
    // once.
    const bool wasAccepted = connection_->Accepted();
    pollfd fds[2] = {{inbox_->WakeFd(), POLLIN, 0},
                     {connection_->Socket(),
                      static_cast<short>(POLLIN | (connection_->WantWrite() ? POLLOUT : 0)), 0}};
    ::poll(fds, 2, PollTimeoutMs());
    if ((fds[0].revents & POLLIN) != 0) {
        TakeMail();
    }
    // Errors and hang-ups count as both readable and writable, so Service sees them and can report
    // the failure.
    const short trouble = POLLERR | POLLHUP;
    const bool readable = (fds[1].revents & (POLLIN | trouble)) != 0;
    const bool writable = (fds[1].revents & (POLLOUT | trouble)) != 0;
    if (!connection_->Service(readable, writable)) {
        Failed();
        return;
    }
    if (!connection_->Accepted()) {
        if (Clock::now() >= answerDeadline_) {
            connection_->TimedOut();
            Failed();
        }
        return;
    }
    if (!wasAccepted) {
        Accepted();
    }
    TakeAcks();
    if (staleAt_ && Clock::now() >= *staleAt_) {
        // A block's values just turned stale: the retained state says so at once.
        staleAt_.reset();
        stateDue_ = true;
    }
    Flush();
}

void PublisherLoop::Accepted() {
    // A good connection restarts the back-off from its shortest wait.
    backoff_.Reset();
    status_.state = PublisherState::Connected;
    status_.retrySeconds = 0;
    int mid = 0;
    // Retained, so later subscribers see "online" too; its mid is kept to match the
    // acknowledgement.
    if (Publish(settings_.prefix + "/status", kOnline, true, "status", &mid)) {
        otherMids_[mid] = "status";
    }
    if (settings_.discovery) {
        for (const TopicMessage& message : DiscoveryMessages(settings_.prefix)) {
            if (Publish(message.topic, message.payload, true, "discovery", &mid)) {
                otherMids_[mid] = "discovery";
            }
        }
    }
}

void PublisherLoop::Flush() {
    FlushState();
    FlushEvents();
    // Hand what was queued to the socket now rather than at the next wake-up.
    if (connection_->WantWrite()) {
        connection_->Service(false, true);
    }
}

void PublisherLoop::FlushState() {
    // Only one state is in flight: newer states wait for its acknowledgement and then only the
    // newest is sent, so those in between are skipped.
    if (!stateDue_ || stateMid_ != 0 || !state_) {
        return;
    }
    stateDue_ = false;
    const Clock::time_point now = Clock::now();
    // The stale time comes from the state as sent, so Serve marks it due again when one of its
    // good blocks turns stale.
    staleAt_ = NextStaleTime(*state_, now);
    const std::string payload = StatePayload(*state_, now);
    stateBytes_ = payload.size();
    int mid = 0;
    if (Publish(settings_.prefix + "/state", payload, true, "state", &mid)) {
        stateMid_ = mid;
    }
}

void PublisherLoop::FlushEvents() {
    const std::string topic = settings_.prefix + "/events";
    // At most kEventsInFlight events await acknowledgement; the rest stay queued in order.
    while (events_.inFlight() < kEventsInFlight) {
        const auto next = events_.Next();
        if (!next) {
            break;
        }
        int mid = 0;
        if (Publish(topic, next->payload, false, "event", &mid)) {
            events_.Sent(next->seq, mid);
        } else {
            events_.GiveUp(next->seq);
        }
    }
}

bool PublisherLoop::Publish(const std::string& topic, const std::string& payload, bool retain,
                            const std::string& what, int* mid) {
    const int rc = connection_->Publish(topic, payload, retain, mid);
    if (rc != MOSQ_ERR_SUCCESS) {
        status_.lastError = UnsentMessageText(what, payload.size(), rc);
        return false;
    }
    return true;
}

void PublisherLoop::TakeAcks() {
    for (const MqttConnection::Ack& ack : connection_->TakeAcks()) {
        // Reason codes 0x80 and above are refusals; a refused message still leaves its in-flight
        // list.
        const bool refused = ack.reason >= 0x80;
        if (!refused) {
            ++status_.published;
        }
        // A mid is matched against the state, then the events, then status and discovery; an
        // unknown mid is ignored.
        if (ack.mid == stateMid_) {
            stateMid_ = 0;
            if (refused) {
                status_.lastError = RefusedMessageText("state", stateBytes_, ack.reason);
            }
        } else if (events_.Acknowledged(ack.mid, refused)) {
            if (refused) {
                status_.lastError = RefusedMessageText("event", 0, ack.reason);
            }
        } else if (const auto other = otherMids_.find(ack.mid); other != otherMids_.end()) {
            if (refused) {
                status_.lastError = RefusedMessageText(other->second, 0, ack.reason);
            }
            otherMids_.erase(other);
        }
    }
}

void PublisherLoop::Failed() {
    const ConnectionFacts facts = connection_->Facts();
    status_.lastError = ConnectionFailureText(facts);
    // Everything in flight is dropped with the connection: events go back to be resent, and a held
    // state is due again.
    connection_.reset();
    events_.ConnectionLost();
    otherMids_.clear();
    stateMid_ = 0;
    stateDue_ = state_.has_value();
    // Example: an MQTT 5 attempt refused for its version switches to 3.1.1 with nextAttempt_ now,
    // so Run retries at once without back-off; protocol_ stays 3.1.1 afterwards.
    if (RefusedMqtt5(facts) && protocol_ == MqttConnection::Protocol::Mqtt5) {
        // An older broker: at once again, in the version it speaks.
        protocol_ = MqttConnection::Protocol::Mqtt311;
        nextAttempt_ = Clock::now();
        status_.state = PublisherState::Connecting;
        return;
    }
    const std::chrono::seconds wait = backoff_.Next();
    nextAttempt_ = Clock::now() + wait;
    status_.state = PublisherState::Waiting;
    status_.retrySeconds = static_cast<int>(wait.count());
}

void PublisherLoop::Close() {
    // Without an accepted connection there is no session to announce "offline" on.
    if (connection_ == nullptr || !connection_->Accepted()) {
        connection_.reset();
        return;
    }
    int mid = 0;
    if (Publish(settings_.prefix + "/status", kOffline, true, "status", &mid)) {
        const Clock::time_point deadline = Clock::now() + kCloseTime;
        bool acknowledged = false;
        // Up to kCloseTime is spent driving the socket until this message is acknowledged;
        // acknowledgements for other messages are dropped.
        while (!acknowledged && Clock::now() < deadline) {
            pollfd fd{connection_->Socket(),
                      static_cast<short>(POLLIN | (connection_->WantWrite() ? POLLOUT : 0)), 0};
            ::poll(&fd, 1, MsUntil(deadline));
            if (!connection_->Service((fd.revents & POLLIN) != 0, (fd.revents & POLLOUT) != 0)) {
                break;
            }
            for (const MqttConnection::Ack& ack : connection_->TakeAcks()) {
                acknowledged = acknowledged || ack.mid == mid;
            }
        }
        if (acknowledged) {
            ++status_.published;
        }
    }
    connection_->Disconnect();
    connection_.reset();
    status_.state = PublisherState::Off;
}

void PublisherLoop::Report() {
    status_.queued = events_.size();
    status_.dropped = events_.dropped();
    inbox_->SetStatus(status_);
}
