#pragma once

// A window with its port open on a pseudo-terminal and communication on; the test
// plays the controller on the far end.
#include <chrono>

#include "pty_pair.h"
#include "window_fixture.h"

class LineTest : public WindowTest {
protected:
    using Bytes = PtyPair::Bytes;

    void SetUp() override {
        WindowTest::SetUp();
        form->ComboBox4->setEditText(QString::fromStdString(line.slavePath()));
        form->BitBtn7->click();
        ASSERT_TRUE(form->Comm1.isOpen());
        form->CheckBox2->click();
    }

    bool LinkLampLit() const { return form->Image14->isVisible(); }

    // Lets the serial component deliver what the far end sent.
    void Settle() { QTest::qWait(250); }

    Bytes Request() { return line.read(8, std::chrono::milliseconds(1000)); }

    PtyPair line;
};
