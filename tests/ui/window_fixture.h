#pragma once

// A fresh window on fresh records for every test, with its timers held so the test
// drives the ticks itself.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "protocol_state.h"
#include "register_image.h"
#include "tform1.h"

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(state, image);
        form->show();
        form->Timer1.stop();
        form->Timer2.stop();
        // A click on the communication box starts an inactive poll timer. Connected after
        // the window's own handler, this stops it again, however the test clicks.
        pollTimerHold_ = QObject::connect(form->CheckBox2, &QCheckBox::clicked, form.get(),
                                          [this] { form->Timer1.stop(); });
    }

    // For the tests that need the window's own poll ticks.
    void ReleasePollTimer() { QObject::disconnect(pollTimerHold_); }

    ProtocolState state;
    RegisterImage image;
    std::unique_ptr<TForm1> form;

private:
    QMetaObject::Connection pollTimerHold_;
};

// Watches for the next modal message box, records its text and presses OK.
class MessageBoxWatcher {
public:
    MessageBoxWatcher() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr) {
                texts.push_back(box->text());
                informativeTexts.push_back(box->informativeText());
                buttons = static_cast<int>(box->buttons().size());
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start();
    }

    QStringList texts;
    QStringList informativeTexts;
    int buttons = 0;

private:
    QTimer timer_;
};
