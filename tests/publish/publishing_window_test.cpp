// The publishing window and the panel's publishing around it: settings kept without the
// password, the password from the keyring or asked for, bad settings refused in one line,
// the test button, what the command line set, the publisher's status.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "broker.h"
#include "panel_publishing.h"
#include "password_keeper.h"
#include "publishing_window.h"
#include "snapshot_fixture.h"

namespace {

// An in-memory keyring that answers at once. Read records every key asked for and reports
// NoKeyring when the flag is set, NotFound when the key is absent, or Done with the password.
// Write stores the password only when a keyring exists.
class FakeKeeper : public PasswordKeeper {
public:
    void Read(const QString& key, ReadDone done) override {
        reads.append(key);
        const auto found = kept.find(key);
        done(noKeyring             ? Outcome::NoKeyring
             : found == kept.end() ? Outcome::NotFound
                                   : Outcome::Done,
             found == kept.end() ? QString() : found->second);
    }
    void Write(const QString& key, const QString& password, WriteDone done) override {
        if (!noKeyring) {
            kept[key] = password;
        }
        done(noKeyring ? Outcome::NoKeyring : Outcome::Done);
    }
    std::map<QString, QString> kept;
    QStringList reads;
    bool noKeyring = false;
};

// QSettings finds the configuration folder once per process: one scratch folder for every
// test here, emptied before each.
const QTemporaryDir& ConfigFolder() {
    // The environment is set inside a static initialiser, so it happens before QSettings first
    // looks for its folder. The folder then lasts the whole process.
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        qputenv("XDG_CONFIG_HOME", made.path().toUtf8());
        qputenv("XDG_DATA_HOME", made.path().toUtf8());
        return made;
    }();
    return folder;
}

class PublishingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ConfigFolder().isValid());
        // Clears what earlier tests stored under this organisation and application, so each test
        // starts from default settings.
        QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel")).clear();
    }

    // The serial line is always /dev/ttyUSB0 with address 3. The password prompt records the user
    // it was asked about and always answers "typed".
    std::unique_ptr<PanelPublishing> Make() {
        auto publishing = std::make_unique<PanelPublishing>(
            clock_, keeper_,
            [] {
                return PanelPublishing::Line{QStringLiteral("/dev/ttyUSB0"), 3};
            },
            [this](const PublishSettings& s) -> std::optional<QString> {
                asked_.append(QString::fromStdString(s.user));
                return QStringLiteral("typed");
            });
        return publishing;
    }

    // Enables publishing and sets the host and port by the widgets' object names.
    static void Fill(PublishingWindow& window, const QString& host, int port) {
        window.findChild<QCheckBox*>("enabled")->setChecked(true);
        window.findChild<QLineEdit*>("host")->setText(host);
        window.findChild<QSpinBox*>("port")->setValue(port);
    }

    static QString Text(const QWidget& window, const char* name) {
        return window.findChild<QLabel*>(name)->text();
    }

    PanelClock clock_;
    FakeKeeper keeper_;
    QStringList asked_;
};

} // namespace

TEST_F(PublishingTest, SettingsAreKeptAndThePasswordOnlyInTheKeyring) {
    {
        auto publishing = Make();
        publishing->Start();
        PublishingWindow window(*publishing, nullptr);
        Fill(window, "broker.plant", 1884);
        window.findChild<QLineEdit*>("user")->setText("panel");
        window.findChild<QLineEdit*>("password")->setText("pa55-secret");
        window.findChild<QLineEdit*>("prefix")->setText("plant/line7");
        window.findChild<QPushButton*>("apply")->click();
        EXPECT_TRUE(Text(window, "result").contains("plant/line7"))
            << Text(window, "result").toStdString();
    }
    // The path follows QSettings' organisation/application naming under XDG_CONFIG_HOME.
    QFile file(ConfigFolder().filePath("m7-panel/m7-panel.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_TRUE(kept.contains("broker.plant"));
    EXPECT_FALSE(kept.contains("pa55-secret")) << "never in plain text";
    // Exactly one keyring entry, and it holds the password typed into the window.
    ASSERT_EQ(keeper_.kept.size(), 1U);
    EXPECT_EQ(keeper_.kept.begin()->second, "pa55-secret");

    // A second instance reads the host and port from the file and the password from the keyring,
    // without ever prompting.
    auto next = Make();
    next->Start();
    EXPECT_EQ(next->settings().host, "broker.plant");
    EXPECT_EQ(next->settings().port, 1884);
    EXPECT_EQ(next->settings().password, "pa55-secret");
    EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(PublishingTest, WithoutAKeyringThePasswordIsAskedForAtEachStart) {
    keeper_.noKeyring = true;
    {
        auto publishing = Make();
        publishing->Start();
        PublishingWindow window(*publishing, nullptr);
        Fill(window, "127.0.0.1", FreeLoopbackPort());
        window.findChild<QLineEdit*>("user")->setText("panel");
        window.findChild<QLineEdit*>("password")->setText("secret");
        window.findChild<QPushButton*>("apply")->click();
        // Storing the password fails without a keyring, and the note says so.
        EXPECT_TRUE(publishing->passwordNote().contains("No keyring"));
    }
    for (int start = 0; start < 2; ++start) {
        auto publishing = Make();
        publishing->Start();
        EXPECT_EQ(publishing->settings().password, "typed");
        EXPECT_TRUE(publishing->passwordNote().contains("No keyring"));
    }
    // Only the two later starts prompted, each for the stored user. The first instance took its
    // password from the window.
    EXPECT_EQ(asked_, QStringList({"panel", "panel"}));
}

TEST_F(PublishingTest, BadSettingsAreRefusedInOneLineAndNothingStarts) {
    auto publishing = Make();
    publishing->Start();
    PublishingWindow window(*publishing, nullptr);
    struct Case {
        const char* prefix;
        const char* host;
        const char* says;
    };
    // A + or # anywhere in the prefix is refused, and so is an empty host. Each refusal shows one
    // line in the result label and leaves publishing disabled and Off.
    for (const Case& c : {Case{"m7/+/x", "broker", "+ or #"}, Case{"a#", "broker", "+ or #"},
                          Case{"", "", "No broker host"}}) {
        Fill(window, c.host, 1883);
        window.findChild<QLineEdit*>("prefix")->setText(c.prefix);
        window.findChild<QPushButton*>("apply")->click();
        EXPECT_TRUE(Text(window, "result").contains(c.says))
            << Text(window, "result").toStdString();
        EXPECT_FALSE(publishing->settings().enabled);
        EXPECT_EQ(publishing->Status().state, PublisherState::Off);
    }
}

TEST_F(PublishingTest, TheTestButtonSaysInOneLineWhetherTheBrokerAccepted) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    auto publishing = Make();
    publishing->Start();
    PublishingWindow window(*publishing, nullptr);
    QLabel& result = *window.findChild<QLabel*>("result");
    // A live broker gives "accepted". A port nobody listens on gives the refusal line. qWaitFor
    // runs the event loop while the asynchronous test connects.
    for (const auto& [port, says] : {std::pair{broker.port(), "accepted"},
                                     std::pair{FreeLoopbackPort(), "no broker listens there"}}) {
        Fill(window, "127.0.0.1", port);
        window.findChild<QPushButton*>("test")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.text().contains(says); }, 15000))
            << result.text().toStdString();
        // The button is enabled again after each test, so it can be pressed once more.
        EXPECT_TRUE(window.findChild<QPushButton*>("test")->isEnabled());
    }
    EXPECT_EQ(publishing->Status().state, PublisherState::Off) << "a test publishes nothing";
}

TEST_F(PublishingTest, ShowsWhatTheCommandLineSetAndWhatThePublisherDoes) {
    Broker broker;
    ASSERT_TRUE(broker.Start());
    // The URL's host and port name the broker, and its path becomes the prefix plant/m7.
    const QString url = QStringLiteral("mqtt://127.0.0.1:%1/plant/m7").arg(broker.port());
    auto publishing = Make();
    publishing->Start(ParsePublishArguments({"m7-panel", "--publish", url}));
    PublishingWindow window(*publishing, nullptr);
    window.show();
    EXPECT_TRUE(Text(window, "commandLine").contains(url));
    EXPECT_EQ(window.findChild<QLineEdit*>("prefix")->text(), "plant/m7");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(window, "state") == "connected"; }, 10000))
        << Text(window, "state").toStdString();
    publishing->listener().Answer(AnswerOf(0, clock_.Now(), 0));
    // Two publications after one answer, with none left queued.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Text(window, "counters").startsWith("2 published, 0 queued"); }, 10000))
        << Text(window, "counters").toStdString();

    // A # in the URL's path is refused. The window shows the reason after "refused: ", and no
    // publisher starts.
    const auto refused = ParsePublishArguments({"m7-panel", "--publish", "mqtt://b/a/#"});
    auto other = Make();
    other->Start(refused);
    PublishingWindow refusedWindow(*other, nullptr);
    EXPECT_TRUE(Text(refusedWindow, "commandLine").startsWith("refused: "));
    EXPECT_EQ(other->Status().state, PublisherState::Off);
}

TEST_F(PublishingTest, ThePrefixDefaultsToHostPortAndAddress) {
    auto publishing = Make();
    // Works without Start. The default ends with the device's base name and the line's address,
    // here ttyUSB0 and 3.
    const std::string prefix = publishing->DefaultPrefixNow();
    EXPECT_TRUE(prefix.starts_with("m7/")) << prefix;
    EXPECT_TRUE(prefix.ends_with("/ttyUSB0/3")) << prefix;
}
