/*
 * Starts the simulator and reads its device path, parses integer options, drives a TForm1 to
 * polling, and runs the Qt event loop for set times. Simulator reads its path in the member
 * initializer list, so it relies on process being declared before path. Both event-loop helpers
 * spin a local QEventLoop that a single-shot timer quits.
 */
#include "bench_rig.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tform1.h"

Simulator::Simulator(int baud, int latencyTimerMs)
    : process({M7_SIM_PATH, "--baud", std::to_string(baud), "--latency-timer",
               std::to_string(latencyTimerMs)}),
      path(process.readLine(5000)) {
    // An empty line means nothing arrived within 5 s or the output ended. Throwing here destroys
    // the already-built process, whose destructor kills the child.
    if (path.empty()) {
        throw std::runtime_error("m7-sim printed no device path");
    }
}

int IntOption(int argc, char** argv, const char* name, int fallback) {
    // The option needs a value after it, so a name given as the last argument falls back. A value
    // of "0", "-5" or text is clamped to 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return std::max(1, std::atoi(argv[i + 1]));
        }
    }
    return fallback;
}

void UseOffscreenUnlessSet() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

bool OperateToPolling(TForm1& form, const std::string& path) {
    form.ComboBox4->clearEditText();
    QTest::keyClicks(form.ComboBox4->lineEdit(), QString::fromStdString(path));
    QTest::mouseClick(form.BitBtn7, Qt::LeftButton);
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    return form.Comm1.isOpen() && form.CheckBox2->isChecked();
}

void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunEventLoopUntil(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer check;
    // The check runs every 20 ms until done() holds. The final done() call counts a condition that
    // became true as the timeout quit the loop.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(20);
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
