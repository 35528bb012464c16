// The panel's own program for the publishing tests: its command line goes to the panel as
// given (publishing options included) but for the last argument, the port, which it opens
// with the window's button once the window is up; then it ticks 通讯 and prints "polling".
#include <QString>
#include <QTimer>
#include <cstdio>

#include "panel_main.h"
#include "tform1.h"

int main(int argc, char** argv) {
    const QString port = QString::fromLocal8Bit(argv[argc - 1]);
    return RunPanel(argc - 1, argv, [&port](TForm1& form) {
        QTimer::singleShot(0, &form, [&form, &port] {
            form.ComboBox4->setEditText(port);
            form.BitBtn7->click();
            form.CheckBox2->click();
            std::puts(form.Comm1.isOpen() && form.CheckBox2->isChecked() ? "polling" : "closed");
            std::fflush(stdout);
        });
    });
}
