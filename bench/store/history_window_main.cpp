// The trend window over a history store, held open for a picture: the store is
// $XDG_DATA_HOME/m7-panel/history.sqlite, as the panel finds it. The span ends now, or
// at END (seconds since 1970) when given.
// Usage: m7_history_window SPAN_SECONDS HOLD_SECONDS [END]
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "history_window_rig.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: m7_history_window SPAN_SECONDS HOLD_SECONDS [END]\n");
        return 2;
    }
    QApplication app(argc, argv);
    HistoryWindowRig rig;
    const std::unique_ptr<TrendsWindow> window = rig.Open();
    window->move(0, 0);
    const qint64 spanMs = std::atoll(argv[1]) * 1000;
    const bool drawn = argc == 4 ? ShowRange(*window, std::atoll(argv[3]) * 1000 - spanMs,
                                             std::atoll(argv[3]) * 1000)
                                 : ShowSpan(*window, spanMs);
    if (!drawn) {
        std::fprintf(stderr, "the store's answer did not come\n");
        return 1;
    }
    QTimer::singleShot(std::atoi(argv[2]) * 1000, &app, &QApplication::quit);
    return QApplication::exec();
}
