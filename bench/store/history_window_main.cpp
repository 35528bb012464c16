// The trend window over a history store, held open for a picture: the store is
// $XDG_DATA_HOME/m7-panel/history.sqlite, as the panel finds it.
// Usage: m7_history_window SPAN_SECONDS HOLD_SECONDS
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "history_window_rig.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: m7_history_window SPAN_SECONDS HOLD_SECONDS\n");
        return 2;
    }
    QApplication app(argc, argv);
    HistoryWindowRig rig;
    const std::unique_ptr<TrendsWindow> window = rig.Open();
    window->move(0, 0);
    if (!ShowSpan(*window, std::atoll(argv[1]) * 1000)) {
        std::fprintf(stderr, "the store's answer did not come\n");
        return 1;
    }
    QTimer::singleShot(std::atoi(argv[2]) * 1000, &app, &QApplication::quit);
    return QApplication::exec();
}
