// Publishing in the panel: the last entry of the context menu, its state in the
// diagnostics window, and the window's good answers reaching the broker through the one
// list of listeners.
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include "block_response.h"
#include "broker.h"
#include "diagnostics_window.h"
#include "publish_command_line.h"
#include "publishing_window.h"
#include "snapshot_fixture.h"
#include "subscriber.h"
#include "window_fixture.h"

namespace {

// Uses the form and the panel state provided by the WindowTest fixture.
class PanelPublishingTest : public WindowTest {
protected:
    // The publishing entry is expected to be the last action of the context menu named panelMenu.
    QAction* PublishingEntry() const {
        return form->findChild<QMenu*>("panelMenu")->actions().back();
    }
};

} // namespace

TEST_F(PanelPublishingTest, TheLastMenuEntryOpensOneNonModalPublishingWindow) {
    QAction* entry = PublishingEntry();
    EXPECT_EQ(entry->text(), QString::fromUtf8("Publishing…"));
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(entry->isShortcutVisibleInContextMenu());
    // The window is created on first use; the second trigger must reuse it rather than make
    // another.
    EXPECT_TRUE(form->findChildren<PublishingWindow*>().isEmpty()) << "made when first asked for";
    entry->trigger();
    entry->trigger();
    const QList<PublishingWindow*> windows = form->findChildren<PublishingWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_FALSE(windows[0]->isModal());
}

TEST_F(PanelPublishingTest, GoodAnswersReachTheBrokerAndTheDiagnosticsShowThePublisher) {
    // Default options give an anonymous plain listener, matching the URL below, which carries no
    // credentials.
    Broker broker;
    ASSERT_TRUE(broker.Start());
    const std::string prefix = "m7/panel/test/1";
    // Subscribes before publishing starts, so the panel's first state message can be heard.
    Subscriber dashboard(broker.port(), prefix + "/state");
    form->StartPublishing(ParsePublishArguments(
        {"m7-panel", "--publish",
         QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(broker.port()).arg(prefix.c_str())}));

    // Block 1 as the controller sends it: temperature (register 12) 31 °C.
    Registers10 registers{};
    registers[2] = 31;
    // PollPhase 1 makes the panel take this answer as the reply for block 1.
    state.PollPhase = 1;
    const std::vector<std::uint8_t> answer = BlockResponse(registers);
    // Hands the bytes to the panel's receive handler as if they had been read from Comm1.
    form->Comm1ReceiveData(&form->Comm1, answer.data(), static_cast<quint16>(answer.size()));
    const auto heard = dashboard.Await(prefix + "/state");
    ASSERT_TRUE(heard);
    const QJsonObject temperature =
        ParseObject(heard->payload)["values"].toObject()["temperature"].toObject();
    EXPECT_EQ(temperature["value"].toDouble(), 31);
    // The 31 written to register 12 arrives as a value of 31, marked good.
    EXPECT_EQ(temperature["quality"].toString(), "good");

    form->ShowDiagnostics();
    auto* line = form->findChild<DiagnosticsWindow*>()->findChild<QLabel*>("publishing");
    ASSERT_NE(line, nullptr);
    // Polls for up to 5 s, because the diagnostics line reads "connected; " only once the
    // publisher has connected.
    EXPECT_TRUE(QTest::qWaitFor([line] { return line->text().startsWith("connected; "); }, 5000))
        << line->text().toStdString();
}
