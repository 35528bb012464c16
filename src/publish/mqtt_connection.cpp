/*
 * Wraps one libmosquitto client whose callbacks record into the object itself: the connection's
 * facts, the acknowledgements waiting for TakeAcks, and whether it has ended. The callbacks run
 * inside the library's read and write calls made from Service. The constructor configures the
 * client and Start begins a non-blocking connect. The caller then polls the socket and calls
 * Service until it returns false, queues messages with Publish and collects the broker's answers
 * with TakeAcks. End keeps only the first error, so Facts() tells what ended the connection and
 * not what followed from it.
 */
#include "mqtt_connection.h"

#include <cerrno>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <mutex>
#include <sys/socket.h>
#include <utility>

namespace {

constexpr int kKeepAliveSeconds = 30;
// Debian's directory of the system's certificate authorities, for TLS without a CA file.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

// mosquitto_lib_init must run before any client is made; call_once runs it a single time however
// many connections or threads get here.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// An empty setting is passed to the library as a null pointer, not as an empty string.
const char* OrNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

MqttConnection::MqttConnection(const PublishSettings& settings, const std::string& clientId,
                               const Will* will, Protocol protocol) {
    InitLibrary();
    facts_.host = settings.host;
    facts_.port = settings.port;
    facts_.tls = settings.tls;
    // this is the library's user data, handed back as self to each static callback; the session is
    // clean.
    handle_ = mosquitto_new(clientId.c_str(), true, this);
    if (handle_ == nullptr) {
        End(MOSQ_ERR_NOMEM);
        return;
    }
    // A configuration failure has already put its code in facts_.libraryError; ended_ makes Start
    // return false without connecting.
    if (!Configure(settings, will, protocol)) {
        ended_ = true;
    }
}

MqttConnection::~MqttConnection() {
    if (handle_ != nullptr) {
        mosquitto_destroy(handle_);
    }
}

bool MqttConnection::Configure(const PublishSettings& settings, const Will* will,
                               Protocol protocol) {
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION,
                         protocol == Protocol::Mqtt5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    mosquitto_int_option(handle_, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_v5_callback_set(handle_, OnConnect);
    mosquitto_disconnect_v5_callback_set(handle_, OnDisconnect);
    mosquitto_publish_v5_callback_set(handle_, OnPublish);
    mosquitto_log_callback_set(handle_, OnLog);
    int rc = MOSQ_ERR_SUCCESS;
    if (!settings.user.empty()) {
        rc = mosquitto_username_pw_set(handle_, settings.user.c_str(), OrNull(settings.password));
    }
    // The will is QoS 1 and retained, so once this client drops without a clean disconnect, the
    // broker keeps it as the topic's last message.
    if (rc == MOSQ_ERR_SUCCESS && will != nullptr) {
        rc = mosquitto_will_set_v5(handle_, will->topic.c_str(),
                                   static_cast<int>(will->payload.size()), will->payload.data(), 1,
                                   true, nullptr);
    }
    if (rc == MOSQ_ERR_SUCCESS && settings.tls) {
        // Without a CA file, the system's directory of authorities is given instead, so a broker
        // whose certificate one of them signed still verifies.
        rc = mosquitto_tls_set(handle_, OrNull(settings.caFile),
                               settings.caFile.empty() ? kSystemCaPath : nullptr,
                               OrNull(settings.certFile), OrNull(settings.keyFile), nullptr);
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        facts_.libraryError = rc;
        return false;
    }
    return true;
}

bool MqttConnection::Start() {
    if (ended_) {
        return false;
    }
    // errno is cleared so that End, on MOSQ_ERR_ERRNO or MOSQ_ERR_EAI, records the error of this
    // call and not one left from earlier.
    errno = 0;
    const int rc =
        mosquitto_connect_async(handle_, facts_.host.c_str(), facts_.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        End(rc);
        return false;
    }
    return true;
}

int MqttConnection::Socket() const {
    return handle_ != nullptr ? mosquitto_socket(handle_) : -1;
}

bool MqttConnection::WantWrite() const {
    return handle_ != nullptr && mosquitto_want_write(handle_);
}

bool MqttConnection::Service(bool readable, bool writable) {
    if (ended_) {
        return false;
    }
    if (!facts_.reachedBroker && (readable || writable)) {
        // A connection under way wakes the poll once made or failed; the socket says which.
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(Socket(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            // Reset: the connection was made (and the library's first bytes sent on it),
            // then the broker closed it; anything else: it was never made.
            facts_.reachedBroker = error == ECONNRESET || error == EPIPE;
            facts_.systemError = error;
            End(MOSQ_ERR_ERRNO);
            return false;
        }
        facts_.reachedBroker = true;
    }
    int rc = MOSQ_ERR_SUCCESS;
    if (readable) {
        errno = 0;
        rc = mosquitto_loop_read(handle_, 1);
    }
    // Writing is also tried when the library has data queued. It is skipped once a callback during
    // the read has ended the connection.
    if (rc == MOSQ_ERR_SUCCESS && !ended_ && (writable || WantWrite())) {
        errno = 0;
        rc = mosquitto_loop_write(handle_, 1);
    }
    // loop_misc handles the keepalive: it sends a ping when one is due and checks that the broker
    // answered the last one.
    if (rc == MOSQ_ERR_SUCCESS && !ended_) {
        rc = mosquitto_loop_misc(handle_);
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        End(rc);
    }
    return !ended_;
}

// A timeout from the caller ends the connection without recording a library or system error.
void MqttConnection::TimedOut() {
    facts_.timedOut = true;
    ended_ = true;
}

// Only the first error is kept. A later End, such as the lost connection reported after a refusal,
// changes nothing but ended_.
void MqttConnection::End(int libraryError) {
    if (!ended_) {
        if (facts_.libraryError == 0) {
            facts_.libraryError = libraryError;
        }
        if (facts_.systemError == 0 &&
            (libraryError == MOSQ_ERR_ERRNO || libraryError == MOSQ_ERR_EAI)) {
            facts_.systemError = errno;
        }
    }
    ended_ = true;
}

int MqttConnection::Publish(const std::string& topic, const std::string& payload, bool retain,
                            int* mid) {
    // QoS 1 with no properties; mid receives the library's id, which the broker's acknowledgement
    // carries back through OnPublish.
    return mosquitto_publish_v5(handle_, mid, topic.c_str(), static_cast<int>(payload.size()),
                                payload.data(), 1, retain, nullptr);
}

std::vector<MqttConnection::Ack> MqttConnection::TakeAcks() {
    // Hands over the acknowledgements gathered since the last call and leaves the list empty.
    return std::exchange(acks_, {});
}

void MqttConnection::Disconnect() {
    if (!ended_) {
        // The DISCONNECT is flushed with one write here, because once ended_ is set Service does
        // no more writing.
        mosquitto_disconnect_v5(handle_, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
        mosquitto_loop_write(handle_, 1);
        ended_ = true;
    }
}

void MqttConnection::OnConnect(mosquitto*, void* self, int rc, int, const mosquitto_property*) {
    auto* connection = static_cast<MqttConnection*>(self);
    connection->facts_.reachedBroker = true;
    // rc 0 is acceptance; any other value is the broker's refusal code, which is kept and ends the
    // connection.
    if (rc == 0) {
        connection->facts_.accepted = true;
    } else {
        connection->facts_.refusal = rc;
        connection->ended_ = true;
    }
}

void MqttConnection::OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*) {
    auto* connection = static_cast<MqttConnection*>(self);
    if (connection->facts_.accepted && rc >= MQTT_RC_UNSPECIFIED) {
        connection->facts_.disconnectReason = rc;
    }
    // rc is the library's error, or the reason code of the broker's DISCONNECT.
    connection->End(rc < MQTT_RC_UNSPECIFIED ? rc : MOSQ_ERR_CONN_LOST);
}

void MqttConnection::OnPublish(mosquitto*, void* self, int mid, int reason,
                               const mosquitto_property*) {
    static_cast<MqttConnection*>(self)->acks_.push_back({mid, reason});
}

void MqttConnection::OnLog(mosquitto*, void* self, int level, const char* text) {
    if ((level & MOSQ_LOG_ERR) != 0 && text != nullptr) {
        auto& log = static_cast<MqttConnection*>(self)->facts_.libraryLog;
        // At most 16 error lines are kept, so repeated errors cannot grow the log without bound.
        if (log.size() < 16) {
            log.emplace_back(text);
        }
    }
}
