/*
 * Runs the trend window: a toolbar, a readout label and five stacked chart views that all share
 * one range, fromMs_ to toMs_. Pan, zoom and follow signals from any view go through SetRange or
 * SetFollowing, and both end in Refresh. Refresh slides the range up to the present when
 * following, shows every plot over the same range, and then aligns their plot areas. The
 * one-second timer runs Refresh only between showEvent and hideEvent. A cursor move in one view
 * sets the cursor in all views and fills the readout from that view's shown lines.
 */
#include "trends_window.h"

#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "file_save.h"
#include "save_dialog.h"
#include "trend_csv.h"
#include "trend_readout.h"

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kMinSpanMs = 10 * 1000;
constexpr qint64 kDefaultSpanMs = 10 * kMinute;
// The longest span and the earliest reachable end in SetRange both use kTrendHistoryMs.
constexpr qint64 kDayMs = kTrendHistoryMs;

} // namespace

TrendsWindow::TrendsWindow(const TrendSamples& samples, PanelClock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), samples_(samples), clock_(clock), timer_(this) {
    setWindowTitle(tr("Trends"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildToolBar());
    readout_ = new QLabel(this);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(readout_);
    layout->addWidget(BuildCharts(), 1);
    // Starts with the help text and no cursor, before any view has reported one.
    ShowCursor(nullptr, std::nullopt);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TrendsWindow::Refresh);
    resize(880, 860);
    // SetSpan comes last because it uses span_ and follow_ from BuildToolBar and refreshes the
    // views made by BuildCharts.
    SetSpan(kDefaultSpanMs);
}

QWidget* TrendsWindow::BuildToolBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Span:"), bar));
    span_ = new QComboBox(bar);
    span_->addItem(tr("1 min"), kMinute);
    span_->addItem(tr("10 min"), 10 * kMinute);
    span_->addItem(tr("60 min"), 60 * kMinute);
    span_->addItem(tr("24 h"), kDayMs);
    // Index 1 is the 10-minute entry, which matches the kDefaultSpanMs the constructor sets.
    span_->setCurrentIndex(1);
    connect(span_, &QComboBox::activated, this,
            [this](int index) { SetSpan(span_->itemData(index).toLongLong()); });
    row->addWidget(span_);
    follow_ = new QPushButton(tr("Follow"), bar);
    follow_->setCheckable(true);
    follow_->setToolTip(tr("Keep the present at the right edge"));
    connect(follow_, &QPushButton::clicked, this, &TrendsWindow::SetFollowing);
    row->addWidget(follow_);
    row->addStretch(1);
    auto* csv = new QPushButton(tr("Export CSV…"), bar);
    connect(csv, &QPushButton::clicked, this, &TrendsWindow::AskExportCsv);
    row->addWidget(csv);
    auto* image = new QPushButton(tr("Save image…"), bar);
    connect(image, &QPushButton::clicked, this, &TrendsWindow::AskSaveImage);
    row->addWidget(image);
    return bar;
}

QWidget* TrendsWindow::BuildCharts() {
    charts_ = new QWidget(this);
    auto* column = new QVBoxLayout(charts_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const TrendChartKind kind :
         {TrendChartKind::Temperature, TrendChartKind::Quantities, TrendChartKind::Currents,
          TrendChartKind::Voltage, TrendChartKind::States}) {
        auto* view = new TrendChartView(kind, charts_);
        connect(view, &TrendChartView::panRequested, this, &TrendsWindow::Pan);
        connect(view, &TrendChartView::zoomRequested, this, &TrendsWindow::Zoom);
        connect(view, &TrendChartView::followRequested, this, [this] { SetFollowing(true); });
        connect(view, &TrendChartView::cursorMoved, this,
                [this, view](std::optional<qint64> timeMs) { ShowCursor(view, timeMs); });
        // Only the States chart, added last so it sits at the bottom, shows time labels. It gets
        // stretch 3 where the others get 2.
        view->plot()->SetTimeLabelsVisible(kind == TrendChartKind::States);
        column->addWidget(view, kind == TrendChartKind::States ? 3 : 2);
        views_.push_back(view);
    }
    return charts_;
}

void TrendsWindow::SetSpan(qint64 spanMs) {
    // A span missing from the combo leaves its current entry as it is.
    const int index = span_->findData(spanMs);
    if (index >= 0) {
        span_->setCurrentIndex(index);
    }
    toMs_ = clock_.NowWallMs();
    fromMs_ = toMs_ - spanMs;
    SetFollowing(true);
}

void TrendsWindow::SetFollowing(bool following) {
    following_ = following;
    follow_->setChecked(following);
    Refresh();
}

void TrendsWindow::Refresh() {
    if (following_) {
        // Keeps the span and moves both ends, so a 600000 ms range ends at the new clock time.
        const qint64 span = toMs_ - fromMs_;
        toMs_ = clock_.NowWallMs();
        fromMs_ = toMs_ - span;
    }
    std::vector<TrendPlot*> plots;
    for (TrendChartView* view : views_) {
        view->plot()->Show(samples_, clock_, fromMs_, toMs_);
        plots.push_back(view->plot());
    }
    // Runs after every plot has shown the new range, so the axis room it lines up belongs to that
    // range.
    AlignPlotAreas(plots);
}

void TrendsWindow::Pan(qint64 deltaMs) {
    SetRange(fromMs_ + deltaMs, toMs_ + deltaMs);
}

// While the range follows the present it zooms about the present and goes on following.
void TrendsWindow::Zoom(qint64 anchorMs, double factor) {
    if (following_) {
        anchorMs = toMs_;
    }
    // Scales both sides about the anchor. For example, range 0..600000 with anchor 300000 and
    // factor 0.5 gives 150000..450000, and SetRange then clamps the result.
    SetRange(anchorMs - static_cast<qint64>(static_cast<double>(anchorMs - fromMs_) * factor),
             anchorMs + static_cast<qint64>(static_cast<double>(toMs_ - anchorMs) * factor));
}

// The operator's range: between ten seconds and a day long, within the day kept. One
// that reaches the present, to within a hundredth of its span, follows it again.
void TrendsWindow::SetRange(qint64 fromMs, qint64 toMs) {
    const qint64 now = clock_.NowWallMs();
    // The span is clamped first, then toMs_, and fromMs_ is derived from toMs_. A 5000 ms request
    // becomes 10000 ms, and an end past now is pulled back without changing the span.
    const qint64 span = std::clamp(toMs - fromMs, kMinSpanMs, kDayMs);
    toMs_ = std::clamp(toMs, now - kDayMs, now);
    fromMs_ = toMs_ - span;
    // findData gives -1 for spans that are not listed, which leaves the combo with no current
    // entry.
    span_->setCurrentIndex(span_->findData(span));
    // For a 600000 ms span, a range ending within 6000 ms of now follows again, and Refresh then
    // snaps it to now.
    SetFollowing(toMs_ >= now - span / 100);
}

void TrendsWindow::ShowCursor(const TrendChartView* view, std::optional<qint64> timeMs) {
    for (TrendChartView* each : views_) {
        each->plot()->SetCursorTime(timeMs);
    }
    // A null view or no time clears the readout to the help text; the cursors in every view were
    // already cleared above.
    if (view == nullptr || !timeMs) {
        readout_->setText(tr("Drag to pan, wheel to zoom, double-click to follow the present."));
        return;
    }
    // Only lines shown in the hovered view appear, so lines hidden through the legend are left
    // out.
    const std::vector<const TrendLine*> lines = view->plot()->ShownLines();
    readout_->setText(TrendReadout(samples_, clock_, lines, *timeMs));
}

QString TrendsWindow::readout() const {
    return readout_->text();
}

bool TrendsWindow::ExportCsv(const QString& path, QString& error) const {
    // Writes only the range on screen, not all the samples.
    return SaveFile(path, TrendCsv(samples_, clock_, fromMs_, toMs_), error);
}

bool TrendsWindow::SaveImage(const QString& path, QString& error) const {
    QByteArray png;
    QBuffer buffer(&png);
    // Grabs just the charts widget, so the picture has no toolbar or readout. The PNG is built in
    // memory first, so SaveFile reports any write failure.
    if (!charts_->grab().save(&buffer, "PNG")) {
        error = SaveFailureText(path, tr("the picture could not be made"));
        return false;
    }
    return SaveFile(path, png, error);
}

void TrendsWindow::AskExportCsv() {
    const QString path =
        AskSavePath(this, tr("Export CSV"), QStringLiteral("trends.csv"), tr("CSV files (*.csv)"));
    QString error;
    // An empty path from the dialog writes nothing and shows no warning.
    if (!path.isEmpty() && !ExportCsv(path, error)) {
        QMessageBox::warning(this, windowTitle(), error);
    }
}

void TrendsWindow::AskSaveImage() {
    const QString path =
        AskSavePath(this, tr("Save image"), QStringLiteral("trends.png"), tr("PNG images (*.png)"));
    QString error;
    if (!path.isEmpty() && !SaveImage(path, error)) {
        QMessageBox::warning(this, windowTitle(), error);
    }
}

void TrendsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refreshes at once because the timer's first tick is a second away, and the range may have
    // gone stale while hidden.
    Refresh();
    timer_.start();
}

void TrendsWindow::hideEvent(QHideEvent* event) {
    // Nothing is redrawn while hidden; a following range catches up on the next showEvent.
    timer_.stop();
    QWidget::hideEvent(event);
}
