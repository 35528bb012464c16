#pragma once

// mosquitto_sub on a topic filter, as a plant's dashboard would listen: each message it
// prints is one line "retained topic payload".
#include <chrono>
#include <optional>
#include <string>

#include "spawned_process.h"

struct Heard {
    bool retained = false;
    std::string topic;
    std::string payload;
};

class Subscriber {
public:
    // clientId: with one, a lasting session (QoS 1) that the broker keeps across a
    // restart, so nothing published while the subscriber is away is lost for it.
    Subscriber(int port, const std::string& filter, const std::string& clientId = {});

    std::optional<Heard> Next(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The next message on the topic (others are skipped), optionally with the payload.
    std::optional<Heard> Await(const std::string& topic, const std::string& payload = {},
                               std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    SpawnedProcess process_;
};
