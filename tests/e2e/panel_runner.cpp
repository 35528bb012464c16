// The panel's own program, with one addition for the tests: once the window is up it opens
// the port named by its last argument with the window's button, as the operator would,
// and prints "open" or "closed".
#include <QString>
#include <QTimer>
#include <cstdio>

#include "panel_main.h"
#include "tform1.h"

int main(int argc, char** argv) {
    const QString port = QString::fromLocal8Bit(argv[argc - 1]);
    return RunPanel(argc - 1, argv, [&port](TForm1& form) {
        // From the running event loop, as the operator's click comes.
        QTimer::singleShot(0, &form, [&form, &port] {
            form.ComboBox4->setEditText(port);
            form.BitBtn7->click();
            std::puts(form.Comm1.isOpen() ? "open" : "closed");
            std::fflush(stdout);
        });
    });
}
