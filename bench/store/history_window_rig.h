#pragma once

// The trend window as the panel opens it after a restart, for the store's window
// benchmark and pictures: nothing in memory yet, the history store in the user's data
// folder (XDG_DATA_HOME), recording on.

#include <QApplication>
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "panel_history.h"
#include "trends_window.h"

struct HistoryWindowRig {
    PanelClock clock;
    TrendSamples samples;
    PanelHistory history{clock, true};

    std::unique_ptr<TrendsWindow> Open() {
        auto window = std::make_unique<TrendsWindow>(samples, clock, &history);
        window->resize(880, 900);
        window->show();
        QApplication::processEvents();
        return window;
    }
};

// Waits, once asked, for the store's answer to be drawn and painted; false if it did
// not come within 30 s.
inline bool Drawn(TrendsWindow& window, const std::function<void()>& ask) {
    QSignalSpy drawn(&window, &TrendsWindow::drawnFromStore);
    ask();
    if (drawn.isEmpty() && !drawn.wait(30'000)) {
        return false;
    }
    window.repaint();
    for (TrendChartView* view : window.views()) {
        view->repaint();
    }
    return true;
}

inline bool ShowSpan(TrendsWindow& window, qint64 spanMs) {
    return Drawn(window, [&] { window.SetSpan(spanMs); });
}

inline bool ShowRange(TrendsWindow& window, qint64 fromMs, qint64 toMs) {
    return Drawn(window, [&] { window.SetRange(fromMs, toMs); });
}
