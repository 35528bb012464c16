#pragma once

// Where the history store is and what it keeps, as the operator last chose, remembered
// in the panel's settings (QSettings, ~/.config/m7-panel/m7-panel.conf on Linux).

#include <QString>

#include "history_db.h"

struct HistorySettings {
    bool recording = true;
    QString folder; // the store's folder; the user's data folder unless chosen
    int answerDays = 30;
    int summaryDays = 5 * 365;

    static HistorySettings Load();
    // $XDG_DATA_HOME/m7-panel (~/.local/share/m7-panel when it is not set).
    static QString DefaultFolder();

    void SaveRecording(bool on);
    void SaveFolder(const QString& chosen);

    QString StorePath() const;
    HistoryRetention Retention() const;
};
