/*
 * Reads and writes the history choices in the panel's QSettings file under the history group. Load
 * falls back to recording on, the default folder and the struct's day counts when keys are
 * missing. The Save methods update the struct and the file together, and the store's path and the
 * retention are derived from the current values.
 */
#include "history_settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace {

const char* const kRecording = "history/recording";
const char* const kFolder = "history/folder";
const char* const kAnswerDays = "history/answer_days";
const char* const kSummaryDays = "history/summary_days";

// The panel's settings file: named here, so that it does not depend on what the
// application object was told.
QSettings Settings() {
    return QSettings(QStringLiteral("m7-panel"), QStringLiteral("m7-panel"));
}

int Days(const QSettings& settings, const char* key, int fallback) {
    bool ok = false;
    const int days = settings.value(key, fallback).toInt(&ok);
    // A value that is not a number falls back. Others are held to between 1 day and 100 years, so
    // 0 becomes 1 and 50000 becomes 36500.
    return ok ? std::clamp(days, 1, 100 * 365) : fallback;
}

} // namespace

HistorySettings HistorySettings::Load() {
    const QSettings settings = Settings();
    HistorySettings loaded;
    loaded.recording = settings.value(kRecording, true).toBool();
    loaded.folder = settings.value(kFolder, DefaultFolder()).toString();
    loaded.answerDays = Days(settings, kAnswerDays, loaded.answerDays);
    loaded.summaryDays = Days(settings, kSummaryDays, loaded.summaryDays);
    return loaded;
}

QString HistorySettings::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/m7-panel");
}

void HistorySettings::SaveRecording(bool on) {
    recording = on;
    QSettings settings = Settings();
    // QSettings writes the change out at the latest when settings goes out of scope.
    settings.setValue(kRecording, on);
}

void HistorySettings::SaveFolder(const QString& chosen) {
    folder = chosen;
    QSettings settings = Settings();
    settings.setValue(kFolder, chosen);
}

QString HistorySettings::StorePath() const {
    return QDir(folder).filePath(QStringLiteral("history.sqlite"));
}

HistoryRetention HistorySettings::Retention() const {
    return {answerDays * kDayMs, summaryDays * kDayMs};
}
