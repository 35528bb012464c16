#pragma once

// One connection to the broker on libmosquitto, driven from the caller's own thread and
// poll(): the caller waits on Socket() (and for writing while WantWrite()), then calls
// Service(). MQTT 5, or 3.1.1 for a broker that refused 5; every message QoS 1. Only the
// thread that made it may use it.

#include <string>
#include <vector>

#include "connection_failure.h"
#include "publish_settings.h"

struct mosquitto;
struct mosquitto_message;
typedef struct mqtt5__property mosquitto_property;

class MqttConnection {
public:
    struct Will {
        std::string topic;
        std::string payload;
    };
    struct Ack {
        int mid;
        int reason; // the broker's reason code: below 128 accepted
    };

    enum class Protocol { Mqtt5, Mqtt311 };

    MqttConnection(const PublishSettings& settings, const std::string& clientId, const Will* will,
                   Protocol protocol = Protocol::Mqtt5);
    ~MqttConnection();
    MqttConnection(const MqttConnection&) = delete;
    MqttConnection& operator=(const MqttConnection&) = delete;

    // Resolves the host name (this blocks for as long as the resolver takes) and starts
    // connecting; false when that failed already (Facts() says why).
    bool Start();
    int Socket() const;
    bool WantWrite() const;
    // Reads and writes what the socket allows and keeps the connection alive; false once
    // the connection has ended or failed.
    bool Service(bool readable, bool writable);
    bool Accepted() const { return facts_.accepted; }
    void TimedOut();

    // A retained or plain QoS 1 message; the library's result (0: queued), mid set.
    int Publish(const std::string& topic, const std::string& payload, bool retain, int* mid);
    std::vector<Ack> TakeAcks();
    // A clean end: the will is not published.
    void Disconnect();

    const ConnectionFacts& Facts() const { return facts_; }

private:
    static void OnConnect(mosquitto*, void* self, int rc, int flags, const mosquitto_property*);
    static void OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*);
    static void OnPublish(mosquitto*, void* self, int mid, int reason, const mosquitto_property*);
    static void OnLog(mosquitto*, void* self, int level, const char* text);
    void End(int libraryError);
    bool Configure(const PublishSettings& settings, const Will* will, Protocol protocol);

    mosquitto* handle_ = nullptr;
    ConnectionFacts facts_;
    std::vector<Ack> acks_;
    bool ended_ = false;
};
