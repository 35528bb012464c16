#pragma once

// Why a connection to the broker failed or ended, in one line for the operator.

#include <QString>
#include <string>
#include <vector>

// What was seen of a failed or ended connection.
struct ConnectionFacts {
    std::string host;
    int port = 0;
    bool tls = false;
    int libraryError = 0;       // the client library's error (MOSQ_ERR_...), 0 for none
    int systemError = 0;        // errno, or the resolver's error when the name was not found
    bool reachedBroker = false; // the TCP connection was made
    bool accepted = false;      // the broker accepted the connection
    int refusal = -1;           // the broker's reason code when it refused, else -1
    int disconnectReason = -1;  // the broker's reason when it ended an accepted connection
    bool timedOut = false;      // the broker did not answer in time
    std::vector<std::string> libraryLog; // the client library's error lines
};

QString ConnectionFailureText(const ConnectionFacts& facts);
// The broker refused MQTT 5 (brokers before Mosquitto 1.6 speak only 3.1.1).
bool RefusedMqtt5(const ConnectionFacts& facts);

// Why the broker refused a message, from its reason code.
QString RefusedMessageText(const std::string& what, std::size_t bytes, int reason);
// Why the client library would not send a message (MOSQ_ERR_...).
QString UnsentMessageText(const std::string& what, std::size_t bytes, int libraryError);
