// The one-line reasons for what the broker tests cannot provoke on loopback: a host name
// the resolver does not know, a host that does not answer, a broker ending the connection.
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netdb.h>

#include "connection_failure.h"

TEST(ConnectionFailureText, SaysWhatWentWrongInOneLine) {
    ConnectionFacts base;
    base.host = "broker.plant";
    base.port = 1883;
    // Each case pairs a set of facts with a fragment of the expected text, not the whole line.
    struct Case {
        ConnectionFacts facts;
        const char* says;
    };
    // MOSQ_ERR_EAI marks a resolver failure, and EAI_NONAME is the getaddrinfo code for a name it
    // does not know.
    ConnectionFacts unknown = base;
    unknown.libraryError = MOSQ_ERR_EAI;
    unknown.systemError = EAI_NONAME;
    ConnectionFacts silent = base;
    silent.timedOut = true;
    // Both cases time out; reachedBroker alone changes the text from no answer in time to the
    // broker not answering the connection.
    ConnectionFacts slow = silent;
    slow.reachedBroker = true;
    ConnectionFacts unreachable = base;
    unreachable.libraryError = MOSQ_ERR_ERRNO;
    unreachable.systemError = EHOSTUNREACH;
    ConnectionFacts ended = base;
    // The broker accepted and then sent a DISCONNECT reason code, whose description is expected
    // after the colon.
    ended.reachedBroker = ended.accepted = true;
    ended.disconnectReason = MQTT_RC_SESSION_TAKEN_OVER;
    ConnectionFacts lost = base;
    lost.reachedBroker = lost.accepted = true;
    lost.libraryError = MOSQ_ERR_CONN_LOST;
    for (const Case& c : {Case{unknown, "Unknown host broker.plant"},
                          Case{silent, "broker.plant:1883 cannot be reached: no answer in time"},
                          Case{slow, "did not answer the connection in time"},
                          Case{unreachable, "broker.plant:1883 cannot be reached"},
                          Case{ended, "The broker ended the connection: Session taken over"},
                          Case{lost, "The connection to the broker was lost."}}) {
        const QString text = ConnectionFailureText(c.facts);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        // Every text, whichever case produced it, must fit on one line.
        EXPECT_FALSE(text.contains('\n'));
    }
}
