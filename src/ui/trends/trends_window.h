#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "history_queries.h"
#include "trend_chart_view.h"

class HistoryBar;
class PanelHistory;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The trend window: stacked charts over one time range, which either follows the
// present (the chosen span ending now) or stays where the operator panned, zoomed or
// set it. A range the panel has held in memory since it started is drawn from its
// samples; any other (after a restart, over days, months, a year) from the history
// store, asked on a thread of its own and drawn when the answer comes. Redrawn once a
// second while shown. Exports on request only.
class TrendsWindow : public QWidget {
    Q_OBJECT
public:
    // history: none when the panel keeps no history.
    TrendsWindow(const TrendSamples& samples, PanelClock& clock, PanelHistory* history = nullptr,
                 QWidget* parent = nullptr);

    void SetSpan(qint64 spanMs);
    // A range from the operator: between ten seconds and as far back as the store keeps.
    void SetRange(qint64 fromMs, qint64 toMs);
    void Refresh();

    bool following() const { return following_; }
    qint64 fromMs() const { return fromMs_; }
    qint64 toMs() const { return toMs_; }
    // Whether the range on screen is drawn from the history store.
    bool fromStore() const { return drawnFromStore_.has_value(); }
    // Whether an answer of the store is awaited for longer than the busy mark waits.
    bool busy() const { return queries_.busy(); }
    const std::vector<TrendChartView*>& views() const { return views_; }
    QString readout() const;
    HistoryBar* historyBar() const { return historyBar_; }

    // Write the range on screen from the samples in memory; on failure error says which
    // path and why.
    bool ExportCsv(const QString& path, QString& error) const;
    bool SaveImage(const QString& path, QString& error) const;

signals:
    // The store's answer for the range on screen has been drawn.
    void drawnFromStore();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildToolBar();
    QWidget* BuildRangeBar();
    QWidget* BuildCharts();
    void Pan(qint64 deltaMs);
    void Zoom(qint64 anchorMs, double factor);
    void SetFollowing(bool following);
    bool InMemory(qint64 fromMs) const;
    void AskStore();
    void DrawAnswer();
    void ShowRangeInEditors();
    void ShowCursor(const TrendChartView* view, std::optional<qint64> timeMs);
    void AskExportCsv();
    void AskSaveImage();

    const TrendSamples& samples_;
    PanelClock& clock_;
    PanelHistory* history_;
    HistoryQueries queries_;
    QTimer timer_;
    QComboBox* span_ = nullptr;
    QPushButton* follow_ = nullptr;
    QDateTimeEdit* from_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QLabel* busy_ = nullptr;
    QLabel* readout_ = nullptr;
    QWidget* charts_ = nullptr;
    HistoryBar* historyBar_ = nullptr;
    std::vector<TrendChartView*> views_;
    qint64 fromMs_ = 0;
    qint64 toMs_ = 0;
    bool following_ = true;
    std::optional<HistoryQueries::Question> asked_;
    std::optional<HistoryColumns> drawnFromStore_;
};
