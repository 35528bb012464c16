// The publishing window's test button against brokers the test sets up: each bad setting
// gets its own one-line reason.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "broker.h"
#include "connection_check.h"
#include "old_broker.h"
#include "test_certificates.h"

namespace {

// One expected outcome: whether the check should accept, and a fragment its text must contain
// rather than the whole text.
struct Expect {
    bool accepted;
    const char* says;
};

// Runs CheckConnection once and checks the flag, the fragment and that the reason fits on one
// line; what names the case in failure messages, which also print the whole text.
void ExpectCheck(const PublishSettings& settings, const Expect& expect, const char* what) {
    const ConnectionCheck check = CheckConnection(settings);
    EXPECT_EQ(check.accepted, expect.accepted) << what << ": " << check.text.toStdString();
    EXPECT_TRUE(check.text.contains(QString::fromUtf8(expect.says)))
        << what << ": " << check.text.toStdString();
    EXPECT_FALSE(check.text.contains('\n'));
}

// Settings for an unauthenticated plain connection to the given port with a prefix free of
// wildcards, so only the fields a test changes can make the check fail.
PublishSettings To(int port, const char* host = "127.0.0.1") {
    PublishSettings settings;
    settings.host = host;
    settings.port = static_cast<std::uint16_t>(port);
    settings.prefix = "m7/check/1";
    return settings;
}

// Only the TLS files are set, so a broker made from these options also allows anonymous clients.
BrokerOptions TlsOptions(const TestCertificate& ca, const TestCertificate& server) {
    BrokerOptions options;
    options.caFile = ca.certFile;
    options.certFile = server.certFile;
    options.keyFile = server.keyFile;
    return options;
}

} // namespace

TEST(ConnectionCheck, PlainBrokerWithPasswords) {
    BrokerOptions options;
    options.passwordUser = "panel";
    options.passwordSecret = "right";
    Broker broker(options);
    ASSERT_TRUE(broker.Start());
    PublishSettings good = To(broker.port());
    good.user = "panel";
    good.password = "right";
    ExpectCheck(good, {true, "accepted"}, "right password");
    PublishSettings wrong = good;
    wrong.password = "wrong";
    ExpectCheck(wrong, {false, "refused"}, "wrong password");
    // No user name at all: because a password user was set, the broker allows no anonymous
    // clients, so this is refused too.
    ExpectCheck(To(broker.port()), {false, "refused"}, "no user name");
    PublishSettings tls = good;
    tls.tls = true;
    ExpectCheck(tls, {false, "does not offer TLS"}, "TLS to a plain listener");
    // A port just found free on loopback, so the connection attempt finds no listener.
    ExpectCheck(To(FreeLoopbackPort()), {false, "no broker listens there"}, "nothing there");
    PublishSettings wildcard = good;
    wildcard.prefix = "m7/#";
    ExpectCheck(wildcard, {false, "+ or #"}, "wildcard prefix");
}

TEST(ConnectionCheck, TlsBrokerWithAnAuthorityMadeByTheTest) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Two unrelated authorities; the server certificate is signed only by plant and is made for
    // localhost.
    const TestCertificate ca = MakeAuthority(folder, "plant");
    const TestCertificate other = MakeAuthority(folder, "other");
    const TestCertificate server = MakeServerCertificate(folder, "broker", ca, "localhost");
    Broker broker(TlsOptions(ca, server));
    ASSERT_TRUE(broker.Start());

    PublishSettings right = To(broker.port(), "localhost");
    right.tls = true;
    right.caFile = ca.certFile;
    ExpectCheck(right, {true, "accepted"}, "right authority");
    PublishSettings byAddress = right;
    byAddress.host = "127.0.0.1";
    ExpectCheck(byAddress, {true, "accepted"}, "right authority, by address");
    PublishSettings wrong = right;
    wrong.caFile = other.certFile;
    ExpectCheck(wrong, {false, "not trusted"}, "another authority");
    // With no CA file the check is expected to rely on the system's authorities, which do not
    // include the test's own.
    PublishSettings system = right;
    system.caFile.clear();
    ExpectCheck(system, {false, "not trusted"}, "the system's authorities");
    PublishSettings plain = To(broker.port(), "localhost");
    ExpectCheck(plain, {false, "does it expect TLS"}, "plain to a TLS listener");
    PublishSettings missing = right;
    // A path in the test folder that nothing has created.
    missing.caFile = folder + "/missing.pem";
    ExpectCheck(missing, {false, "CA file"}, "missing CA file");
}

TEST(ConnectionCheck, ACertificateForAnotherHostIsRefused) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const TestCertificate ca = MakeAuthority(folder, "plant");
    // Signed by the trusted authority but made for broker.other, so only the host name is wrong.
    const TestCertificate server = MakeServerCertificate(folder, "elsewhere", ca, "broker.other");
    Broker broker(TlsOptions(ca, server));
    ASSERT_TRUE(broker.Start());
    PublishSettings settings = To(broker.port(), "localhost");
    settings.tls = true;
    settings.caFile = ca.certFile;
    ExpectCheck(settings, {false, "is not for localhost"}, "certificate for another host");
}

TEST(ConnectionCheck, ABrokerThatSpeaksOnlyMqtt311IsUsedInThatVersion) {
    // OldBroker listens from construction on, so no Start is needed.
    OldBroker broker;
    ExpectCheck(To(broker.port()), {true, "accepted the connection (MQTT 3.1.1)"}, "old broker");
    // Exactly one MQTT 5 attempt was refused before the 3.1.1 connection was accepted.
    EXPECT_EQ(broker.refusedMqtt5(), 1);
}
