// Topic prefixes, the command line's options and the credentials file.
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "publish_command_line.h"

TEST(PublishSettings, TopicPartsAreMadeSafeAndTheDefaultPrefixIsBuiltFromThem) {
    EXPECT_EQ(TopicSafe("plant-pc.local"), "plant-pc.local");
    EXPECT_EQ(TopicSafe("a/b+c#d e"), "a_b_c_d_e");
    EXPECT_EQ(TopicSafe(""), "_");
    EXPECT_EQ(DefaultPrefix("pc1", "/dev/ttyUSB0", 7), "m7/pc1/ttyUSB0/7");
    EXPECT_EQ(DefaultPrefix("pc1", "/dev/serial/by-id/usb-FTDI+x", 1),
              "m7/pc1/serial_by-id_usb-FTDI_x/1");
    EXPECT_EQ(DefaultPrefix("pc#1", "COM3", 247), "m7/pc_1/COM3/247");
    EXPECT_EQ(PrefixProblem(DefaultPrefix("a+b", "/dev/tty#", 1)), std::nullopt);
}

TEST(PublishSettings, APrefixThatCannotBePublishedIsRefusedWithItsReason) {
    struct Case {
        const char* prefix;
        const char* reason; // a fragment of the reason, or nullptr when usable
    };
    for (const Case& c :
         {Case{"m7/a/b/1", nullptr}, Case{"plant/line 1", nullptr}, Case{"m7/+/b", "+ or #"},
          Case{"m7/#", "+ or #"}, Case{"", "empty"}, Case{"/m7", "empty level"},
          Case{"m7/", "empty level"}, Case{"m7//a", "empty level"}, Case{"$SYS/m7", "$"}}) {
        const auto problem = PrefixProblem(c.prefix);
        if (c.reason == nullptr) {
            EXPECT_EQ(problem, std::nullopt) << c.prefix;
        } else {
            ASSERT_TRUE(problem) << c.prefix;
            EXPECT_TRUE(problem->contains(QString::fromUtf8(c.reason))) << problem->toStdString();
        }
    }
}

TEST(PublishCommandLine, TheBrokerAddressSetsHostPortTlsAndPrefix) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        bool tls;
        const char* prefix;
    };
    for (const Case& c :
         {Case{"mqtt://broker", "broker", 1883, false, ""},
          Case{"mqtts://broker.plant", "broker.plant", 8883, true, ""},
          Case{"mqtt://10.1.2.3:1884/plant/line1", "10.1.2.3", 1884, false, "plant/line1"},
          Case{"mqtts://[::1]:8884/m7", "::1", 8884, true, "m7"},
          Case{"mqtt://[fe80::1]/x", "fe80::1", 1883, false, "x"}}) {
        PublishSettings settings;
        EXPECT_EQ(ApplyPublishUrl(c.url, settings), std::nullopt) << c.url;
        EXPECT_EQ(settings.host, c.host);
        EXPECT_EQ(settings.port, c.port);
        EXPECT_EQ(settings.tls, c.tls);
        EXPECT_EQ(settings.prefix, c.prefix);
    }
    for (const char* bad : {"http://broker", "broker:1883", "mqtt://", "mqtt://:1883",
                            "mqtt://host:0", "mqtt://host:65536", "mqtt://host:12x",
                            "mqtt://user:secret@host", "mqtt://host/a/+/b", "mqtt://[::1"}) {
        PublishSettings settings;
        EXPECT_TRUE(ApplyPublishUrl(bad, settings)) << bad;
    }
}

class CredentialsFile : public ::testing::Test {
protected:
    std::string Write(const std::string& text, mode_t mode) {
        const std::string path = dir_.filePath("credentials").toStdString();
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(CredentialsFile, IsReadOnlyWhenItsOwnerAloneMayReadIt) {
    PublishSettings settings;
    EXPECT_EQ(ReadCredentialsFile(Write("panel\ns3cret word\n", 0600), settings), std::nullopt);
    EXPECT_EQ(settings.user, "panel");
    EXPECT_EQ(settings.password, "s3cret word");
    for (const mode_t open : {0644, 0640, 0604, 0660}) {
        PublishSettings other;
        const auto problem = ReadCredentialsFile(Write("panel\nsecret\n", open), other);
        ASSERT_TRUE(problem) << std::oct << open;
        EXPECT_TRUE(problem->contains("chmod 600")) << problem->toStdString();
        EXPECT_TRUE(other.password.empty());
    }
    EXPECT_TRUE(ReadCredentialsFile(Write("only a user\n", 0600), settings));
    EXPECT_TRUE(ReadCredentialsFile(dir_.filePath("missing").toStdString(), settings));
    EXPECT_TRUE(ReadCredentialsFile(dir_.path().toStdString(), settings));
}

TEST_F(CredentialsFile, TheCommandLineTakesItAndSaysWhatItSet) {
    const std::string path = Write("panel\nsecret\n", 0600);
    const PublishCommandLine line = ParsePublishArguments(
        {"m7-panel", "--publish", "mqtts://broker:8883/plant/m7", "--publish-ca", "/etc/ca.pem",
         "--publish-credentials", QString::fromStdString(path), "-platform", "offscreen"});
    EXPECT_TRUE(line.given);
    EXPECT_TRUE(line.problem.isEmpty()) << line.problem.toStdString();
    EXPECT_TRUE(line.settings.enabled);
    EXPECT_EQ(line.settings.caFile, "/etc/ca.pem");
    EXPECT_EQ(line.settings.user, "panel");
    EXPECT_EQ(line.settings.password, "secret");
    EXPECT_EQ(line.summary.size(), 3);
    EXPECT_FALSE(line.summary.join(' ').contains("secret"));

    EXPECT_FALSE(ParsePublishArguments({"m7-panel"}).given);
    struct Case {
        QStringList arguments;
        const char* reason;
    };
    const std::string loose = Write("panel\nsecret\n", 0644);
    for (const Case& c : {Case{{"m7-panel", "--publish"}, "needs a value"},
                          Case{{"m7-panel", "--publish-ca", "/x"}, "need --publish"},
                          Case{{"m7-panel", "--publish", "mqtt://b/a#"}, "+ or #"},
                          Case{{"m7-panel", "--publish", "mqtt://b", "--publish-credentials",
                                QString::fromStdString(loose)},
                               "chmod 600"}}) {
        const PublishCommandLine refused = ParsePublishArguments(c.arguments);
        EXPECT_TRUE(refused.given);
        EXPECT_FALSE(refused.settings.enabled);
        EXPECT_TRUE(refused.problem.contains(c.reason)) << refused.problem.toStdString();
    }
}
