/*
 * Turns what was seen of a failed or ended broker connection into one translated line for the
 * operator, and does the same for refused or unsent messages. ConnectionFailureText tries causes
 * in a fixed order and the first that matches decides. The order is name resolution, broker
 * refusal, TLS causes recognised in the library's log lines, time-out, loss after acceptance, and
 * a plain connection closed before acceptance. Only then come the system error and finally the
 * library's own error text.
 */
#include "connection_failure.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netdb.h>
#include <optional>

namespace {

// The search is by substring over each logged line. It stops at the first hit and is false for an
// empty log.
bool Logged(const ConnectionFacts& facts, const char* fragment) {
    for (const std::string& line : facts.libraryLog) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The address as host:port, used in most messages.
QString Where(const ConnectionFacts& facts) {
    return QStringLiteral("%1:%2").arg(QString::fromStdString(facts.host)).arg(facts.port);
}

QString Refusal(const ConnectionFacts& facts) {
    // Known reason codes get their own text. Any other code falls back to the library's reason
    // string.
    switch (facts.refusal) {
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
        return QCoreApplication::translate("Publishing",
                                           "The broker refused the user name or password.");
    case MQTT_RC_NOT_AUTHORIZED:
        return QCoreApplication::translate(
            "Publishing", "The broker refused the connection: not authorised (check the user name "
                          "and password).");
    case MQTT_RC_CLIENTID_NOT_VALID:
        return QCoreApplication::translate("Publishing", "The broker refused the client id.");
    // This is the code RefusedMqtt5 tests. The text says 3.1.1 is in use because the check retries
    // with it.
    case MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION:
        return QCoreApplication::translate("Publishing", "The broker does not speak MQTT 5: "
                                                         "using MQTT 3.1.1.");
    case MQTT_RC_BANNED:
        return QCoreApplication::translate(
            "Publishing", "The broker refused the connection: this client is banned.");
    default:
        return QCoreApplication::translate("Publishing", "The broker refused the connection: %1.")
            .arg(QString::fromUtf8(mosquitto_reason_string(facts.refusal)));
    }
}

// Log fragments are checked from the most specific cause to the most general: CA file, client
// certificate or key, host name, trust, then a server that does not speak TLS. With none
// recognised it returns nothing, so the caller's later checks still run.
std::optional<QString> TlsFailure(const ConnectionFacts& facts) {
    if (Logged(facts, "Unable to load CA certificates")) {
        return QCoreApplication::translate("Publishing",
                                           "The CA file cannot be read or holds no certificate.");
    }
    if (Logged(facts, "Unable to load client certificate") ||
        Logged(facts, "Unable to load client key") ||
        Logged(facts, "certificate/key are inconsistent")) {
        return QCoreApplication::translate("Publishing",
                                           "The client certificate or its key cannot be used.");
    }
    if (Logged(facts, "host name verification failed")) {
        return QCoreApplication::translate("Publishing", "The broker's certificate is not for %1.")
            .arg(QString::fromStdString(facts.host));
    }
    if (Logged(facts, "certificate verify failed")) {
        return QCoreApplication::translate(
            "Publishing", "The broker's certificate is not trusted: it is not signed by the CA "
                          "file's authority (or the system's), or it has expired.");
    }
    // These are the signs of a server answering a TLS handshake in plain text: one of these log
    // fragments, or a TLS error, reset or broken pipe after TCP reached the broker but before
    // acceptance.
    if (Logged(facts, "wrong version number") || Logged(facts, "packet length too long") ||
        Logged(facts, "unexpected eof") || Logged(facts, "record layer failure") ||
        (facts.reachedBroker && !facts.accepted &&
         (facts.libraryError == MOSQ_ERR_TLS || facts.systemError == ECONNRESET ||
          facts.systemError == EPIPE))) {
        return QCoreApplication::translate(
                   "Publishing",
                   "%1 does not offer TLS: turn TLS off or use the broker's TLS port.")
            .arg(Where(facts));
    }
    // Any other TLS error gets only a general line.
    if (facts.libraryError == MOSQ_ERR_TLS) {
        return QCoreApplication::translate("Publishing", "The TLS connection to %1 failed.")
            .arg(Where(facts));
    }
    return std::nullopt;
}

QString SystemFailure(const ConnectionFacts& facts) {
    const QString why = QString::fromLocal8Bit(std::strerror(facts.systemError));
    // A refusal means nothing listens on that port. A time-out and both kinds of unreachable share
    // one text with the system's reason.
    switch (facts.systemError) {
    case ECONNREFUSED:
        return QCoreApplication::translate("Publishing",
                                           "%1 refused the connection: no broker listens there.")
            .arg(Where(facts));
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
        return QCoreApplication::translate("Publishing", "%1 cannot be reached: %2.")
            .arg(Where(facts), why);
    default:
        return QCoreApplication::translate("Publishing", "The connection to %1 failed: %2.")
            .arg(Where(facts), why);
    }
}

} // namespace

QString ConnectionFailureText(const ConnectionFacts& facts) {
    // For a failed lookup, systemError holds the resolver's code, so it is read with gai_strerror
    // rather than strerror.
    if (facts.libraryError == MOSQ_ERR_EAI) {
        return QCoreApplication::translate("Publishing", "Unknown host %1: %2.")
            .arg(QString::fromStdString(facts.host),
                 QString::fromLocal8Bit(gai_strerror(facts.systemError)));
    }
    // A refusal of -1 means none, and 0 is taken as none too.
    if (facts.refusal > 0) {
        return Refusal(facts);
    }
    // TLS causes come before the time-out check, so a TLS fault seen in the log decides even when
    // the attempt also timed out.
    if (facts.tls) {
        if (auto failure = TlsFailure(facts)) {
            return *failure;
        }
    }
    if (facts.timedOut) {
        // Reaching the broker separates a TCP connection that got no answer from one that was
        // never made.
        return facts.reachedBroker
                   ? QCoreApplication::translate("Publishing",
                                                 "%1 did not answer the connection in time.")
                         .arg(Where(facts))
                   : QCoreApplication::translate("Publishing",
                                                 "%1 cannot be reached: no answer in time.")
                         .arg(Where(facts));
    }
    if (facts.accepted) {
        // After acceptance, the broker's reason is named when it gave one above 0; otherwise the
        // connection counts as lost.
        return facts.disconnectReason > 0
                   ? QCoreApplication::translate("Publishing",
                                                 "The broker ended the connection: %1.")
                         .arg(QString::fromUtf8(mosquitto_reason_string(facts.disconnectReason)))
                   : QCoreApplication::translate("Publishing",
                                                 "The connection to the broker was lost.");
    }
    // A plain connection that reached the broker and was then closed, reset or lost before
    // acceptance suggests a port that expects TLS.
    if (facts.reachedBroker && !facts.tls &&
        (facts.systemError == 0 || facts.systemError == ECONNRESET || facts.systemError == EPIPE ||
         facts.libraryError == MOSQ_ERR_CONN_LOST)) {
        return QCoreApplication::translate(
                   "Publishing",
                   "%1 closed the connection before accepting it: does it expect TLS?")
            .arg(Where(facts));
    }
    if (facts.systemError != 0) {
        return SystemFailure(facts);
    }
    // With no system error left, the library's own error text is the last resort.
    return QCoreApplication::translate("Publishing", "The connection to %1 failed: %2.")
        .arg(Where(facts), QString::fromUtf8(mosquitto_strerror(facts.libraryError)));
}

bool RefusedMqtt5(const ConnectionFacts& facts) {
    return facts.refusal == MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION;
}

QString RefusedMessageText(const std::string& what, std::size_t bytes, int reason) {
    // Only a too-large refusal reports the byte count.
    if (reason == MQTT_RC_PACKET_TOO_LARGE) {
        return QCoreApplication::translate(
                   "Publishing", "The broker refused the %1 message as too large (%2 bytes).")
            .arg(QString::fromStdString(what))
            .arg(bytes);
    }
    return QCoreApplication::translate("Publishing", "The broker refused the %1 message: %2.")
        .arg(QString::fromStdString(what), QString::fromUtf8(mosquitto_reason_string(reason)));
}

QString UnsentMessageText(const std::string& what, std::size_t bytes, int libraryError) {
    // Both library codes for a packet the library will not send map to the size message.
    if (libraryError == MOSQ_ERR_OVERSIZE_PACKET || libraryError == MOSQ_ERR_PAYLOAD_SIZE) {
        return QCoreApplication::translate(
                   "Publishing", "The %1 message (%2 bytes) is larger than the broker accepts.")
            .arg(QString::fromStdString(what))
            .arg(bytes);
    }
    return QCoreApplication::translate("Publishing", "The %1 message could not be sent: %2.")
        .arg(QString::fromStdString(what), QString::fromUtf8(mosquitto_strerror(libraryError)));
}
