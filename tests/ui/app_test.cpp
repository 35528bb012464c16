// The application object's own program: it needs a PanelApplication, not the plain
// QApplication the other window tests run under.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include "panel_application.h"

namespace {

// Throws from event() for User events, so the exception leaves Qt's event delivery and reaches the
// application object.
class ThrowingObject : public QObject {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("register block out of range");
        }
        return QObject::event(event);
    }
};

} // namespace

// Two throwing events are posted. Both messages being shown while the other timer keeps ticking
// proves the loop survives each throw.
TEST(PanelApplication, EscapedExceptionIsShownAndTheLoopGoesOn) {
    QStringList shown;
    QTimer dismisser;
    // Every 20 ms, records the text of any modal message box and dismisses it with OK.
    QObject::connect(&dismisser, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    dismisser.start(20);

    ThrowingObject thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    int ticks = 0;
    QTimer later;
    QObject::connect(&later, &QTimer::timeout, [&ticks] { ++ticks; });
    later.start(10);

    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2 && ticks > 3; }, 5000));
    EXPECT_EQ(shown.value(0), "register block out of range");
}

// Off the GUI thread no widget may be touched: the fault ends that thread's event loop
// with a failure code instead of showing a message box.
TEST(PanelApplication, EscapedExceptionOffTheGuiThreadEndsThatThreadsLoop) {
    // code stays -1 until exec returns and its value is stored.
    class LoopThread : public QThread {
    public:
        int code = -1;

    protected:
        void run() override { code = exec(); }
    } worker;
    QStringList caught;
    // qApp lives on the GUI thread, so the lambda runs there even when the signal is emitted from
    // another thread.
    QObject::connect(qobject_cast<PanelApplication*>(qApp), &PanelApplication::exceptionCaught,
                     qApp, [&caught](const QString& text) { caught << text; });
    ThrowingObject thrower;
    // Moved before start, so the posted event is handled by the worker's own loop.
    thrower.moveToThread(&worker);
    worker.start();
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));

    // wait returns true only if the thread ended within five seconds, meaning its loop stopped by
    // itself.
    ASSERT_TRUE(worker.wait(5000));
    EXPECT_EQ(worker.code, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caught.isEmpty(); }, 2000));
    EXPECT_EQ(caught.value(0), "register block out of range");
    // No message box may be open afterwards.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the tests run without a display, unless the caller
    // chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The application object is created before the tests run and lives until they finish.
    PanelApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
