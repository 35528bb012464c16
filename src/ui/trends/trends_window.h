#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "trend_chart_view.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The trend window: stacked charts over one time range, which either follows the
// present (the chosen span ending now) or stays where the operator panned or zoomed
// it. Redrawn once a second while shown. Exports on request only.
class TrendsWindow : public QWidget {
    Q_OBJECT
public:
    TrendsWindow(const TrendSamples& samples, PanelClock& clock, QWidget* parent = nullptr);

    void SetSpan(qint64 spanMs);
    void Refresh();

    bool following() const { return following_; }
    qint64 fromMs() const { return fromMs_; }
    qint64 toMs() const { return toMs_; }
    const std::vector<TrendChartView*>& views() const { return views_; }
    QString readout() const;

    // Write the range on screen; on failure error says which path and why.
    bool ExportCsv(const QString& path, QString& error) const;
    bool SaveImage(const QString& path, QString& error) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildToolBar();
    QWidget* BuildCharts();
    void Pan(qint64 deltaMs);
    void Zoom(qint64 anchorMs, double factor);
    void SetRange(qint64 fromMs, qint64 toMs);
    void SetFollowing(bool following);
    void ShowCursor(const TrendChartView* view, std::optional<qint64> timeMs);
    void AskExportCsv();
    void AskSaveImage();

    const TrendSamples& samples_;
    PanelClock& clock_;
    QTimer timer_;
    QComboBox* span_ = nullptr;
    QPushButton* follow_ = nullptr;
    QLabel* readout_ = nullptr;
    QWidget* charts_ = nullptr;
    std::vector<TrendChartView*> views_;
    qint64 fromMs_ = 0;
    qint64 toMs_ = 0;
    bool following_ = true;
};
