// The panel's own program, polling from the start: once the window is up it opens the
// port named by its last argument and ticks communication, as the operator would, then
// runs until it is ended by a signal. Lets a profiler run the real program unattended.
#include <QString>
#include <QTimer>
#include <cstdio>

#include "panel_main.h"
#include "tform1.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: m7_polling_panel [Qt options] PORT\n", stderr);
        return 2;
    }
    const QString port = QString::fromLocal8Bit(argv[argc - 1]);
    return RunPanel(argc - 1, argv, [&port](TForm1& form) {
        // From the running event loop, as the operator's clicks come.
        QTimer::singleShot(0, &form, [&form, &port] {
            form.ComboBox4->setEditText(port);
            form.BitBtn7->click();
            form.CheckBox2->click();
            std::puts(form.Comm1.isOpen() && form.CheckBox2->isChecked() ? "polling"
                                                                         : "not polling");
            std::fflush(stdout);
        });
    });
}
