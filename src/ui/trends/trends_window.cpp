#include "trends_window.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "file_save.h"
#include "history_bar.h"
#include "history_export_dialog.h"
#include "panel_history.h"
#include "save_dialog.h"
#include "trend_csv.h"
#include "trend_readout.h"

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kMinSpanMs = 10 * 1000;
constexpr qint64 kDefaultSpanMs = 10 * kMinute;
constexpr qint64 kOneDayMs = kTrendHistoryMs;
constexpr qint64 kYearMs = 365 * kOneDayMs;
// A range drawn from the store is asked for again once the present has moved on by a
// column, and at least this often while it follows the present.
constexpr qint64 kStoreRefreshMs = 10 * 1000;
const char* const kEditFormat = "yyyy-MM-dd HH:mm";

// The earliest sample held in memory, wall time; none while nothing has answered.
std::optional<qint64> EarliestSample(const TrendSamples& samples, const PanelClock& clock) {
    std::optional<qint64> earliest;
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        const TrendBlockRing& ring = samples.Block(block);
        if (ring.size() > 0) {
            const qint64 wall = clock.WallMs(FromSteadyMs(ring.TimeAt(0)));
            earliest = std::min(earliest.value_or(wall), wall);
        }
    }
    return earliest;
}

bool SameQuestion(const HistoryQueries::Question& a, const HistoryQueries::Question& b) {
    const qint64 column = (b.toMs - b.fromMs) / std::max(b.columns, 1);
    const qint64 moved = std::max(std::abs(a.toMs - b.toMs), std::abs(a.fromMs - b.fromMs));
    return a.path == b.path && a.line == b.line && a.columns == b.columns &&
           a.toMs - a.fromMs == b.toMs - b.fromMs && moved < std::min(column, kStoreRefreshMs);
}

} // namespace

TrendsWindow::TrendsWindow(const TrendSamples& samples, PanelClock& clock, PanelHistory* history,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), samples_(samples), clock_(clock), history_(history),
      timer_(this) {
    setWindowTitle(tr("Trends"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildToolBar());
    if (history_ != nullptr) {
        layout->addWidget(BuildRangeBar());
    }
    readout_ = new QLabel(this);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(readout_);
    layout->addWidget(BuildCharts(), 1);
    if (history_ != nullptr) {
        historyBar_ = new HistoryBar(*history_, this);
        layout->addWidget(historyBar_);
    }
    ShowCursor(nullptr, std::nullopt);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TrendsWindow::Refresh);
    connect(&queries_, &HistoryQueries::answered, this, &TrendsWindow::DrawAnswer);
    connect(&queries_, &HistoryQueries::busyChanged, busy_, &QLabel::setVisible);
    resize(880, 900);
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
    span_->addItem(tr("24 h"), kOneDayMs);
    if (history_ != nullptr) {
        span_->addItem(tr("7 days"), 7 * kOneDayMs);
        span_->addItem(tr("30 days"), 30 * kOneDayMs);
        span_->addItem(tr("1 year"), kYearMs);
    }
    span_->setCurrentIndex(1);
    connect(span_, &QComboBox::activated, this,
            [this](int index) { SetSpan(span_->itemData(index).toLongLong()); });
    row->addWidget(span_);
    follow_ = new QPushButton(tr("Follow"), bar);
    follow_->setCheckable(true);
    follow_->setToolTip(tr("Keep the present at the right edge"));
    connect(follow_, &QPushButton::clicked, this, &TrendsWindow::SetFollowing);
    row->addWidget(follow_);
    busy_ = new QLabel(tr("Reading the history…"), bar);
    busy_->hide();
    row->addWidget(busy_);
    row->addStretch(1);
    auto* csv = new QPushButton(tr("Export CSV…"), bar);
    connect(csv, &QPushButton::clicked, this, &TrendsWindow::AskExportCsv);
    row->addWidget(csv);
    auto* image = new QPushButton(tr("Save image…"), bar);
    connect(image, &QPushButton::clicked, this, &TrendsWindow::AskSaveImage);
    row->addWidget(image);
    return bar;
}

// From and to, for a range anywhere in the history.
QWidget* TrendsWindow::BuildRangeBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    from_ = new QDateTimeEdit(bar);
    to_ = new QDateTimeEdit(bar);
    for (QDateTimeEdit* edit : {from_, to_}) {
        edit->setDisplayFormat(QString::fromLatin1(kEditFormat));
        edit->setCalendarPopup(true);
    }
    auto* show = new QPushButton(tr("Show"), bar);
    show->setToolTip(tr("Show the history from one time to the other"));
    connect(show, &QPushButton::clicked, this, [this] {
        SetRange(from_->dateTime().toMSecsSinceEpoch(), to_->dateTime().toMSecsSinceEpoch());
    });
    row->addWidget(new QLabel(tr("From:"), bar));
    row->addWidget(from_);
    row->addWidget(new QLabel(tr("To:"), bar));
    row->addWidget(to_);
    row->addWidget(show);
    row->addStretch(1);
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
        view->plot()->SetTimeLabelsVisible(kind == TrendChartKind::States);
        column->addWidget(view, kind == TrendChartKind::States ? 3 : 2);
        views_.push_back(view);
    }
    return charts_;
}

void TrendsWindow::SetSpan(qint64 spanMs) {
    const int index = span_->findData(spanMs);
    if (index >= 0) {
        span_->setCurrentIndex(index);
    }
    toMs_ = clock_.NowWallMs();
    fromMs_ = toMs_ - spanMs;
    ShowRangeInEditors();
    SetFollowing(true);
}

void TrendsWindow::SetFollowing(bool following) {
    following_ = following;
    follow_->setChecked(following);
    Refresh();
}

// Memory holds every answer since the panel started, for a day at most; the store
// holds the rest.
bool TrendsWindow::InMemory(qint64 fromMs) const {
    if (history_ == nullptr) {
        return true;
    }
    const std::optional<qint64> earliest = EarliestSample(samples_, clock_);
    return earliest && *earliest <= fromMs;
}

void TrendsWindow::Refresh() {
    if (following_) {
        const qint64 span = toMs_ - fromMs_;
        toMs_ = clock_.NowWallMs();
        fromMs_ = toMs_ - span;
        if (from_ != nullptr && !from_->hasFocus() && !to_->hasFocus()) {
            ShowRangeInEditors();
        }
    }
    if (!InMemory(fromMs_)) {
        AskStore();
        return;
    }
    drawnFromStore_.reset();
    asked_.reset();
    std::vector<TrendPlot*> plots;
    for (TrendChartView* view : views_) {
        view->plot()->Show(samples_, clock_, fromMs_, toMs_);
        plots.push_back(view->plot());
    }
    AlignPlotAreas(plots);
}

// What is on screen stays until the answer comes; the busy mark shows if it is slow.
void TrendsWindow::AskStore() {
    HistoryQueries::Question question{history_->storePath().toStdString(), history_->line(),
                                      fromMs_, toMs_, views_.front()->plot()->Columns()};
    if (asked_ && SameQuestion(*asked_, question)) {
        return;
    }
    asked_ = question;
    queries_.Ask(std::move(question));
}

// An answer to a question no longer asked (the range went back to memory meanwhile)
// is not drawn.
void TrendsWindow::DrawAnswer() {
    const HistoryQueries::Answer& answer = queries_.answer();
    if (!asked_ || answer.question.fromMs != asked_->fromMs ||
        answer.question.toMs != asked_->toMs || answer.question.columns != asked_->columns) {
        return;
    }
    if (!answer.error.isEmpty()) {
        readout_->setText(answer.error);
    }
    drawnFromStore_ = answer.columns;
    std::vector<TrendPlot*> plots;
    for (TrendChartView* view : views_) {
        view->plot()->Show(answer.columns);
        plots.push_back(view->plot());
    }
    AlignPlotAreas(plots);
    emit drawnFromStore();
}

void TrendsWindow::ShowRangeInEditors() {
    if (from_ != nullptr) {
        from_->setDateTime(QDateTime::fromMSecsSinceEpoch(fromMs_));
        to_->setDateTime(QDateTime::fromMSecsSinceEpoch(toMs_));
    }
}

void TrendsWindow::Pan(qint64 deltaMs) {
    SetRange(fromMs_ + deltaMs, toMs_ + deltaMs);
}

// While the range follows the present it zooms about the present and goes on following.
void TrendsWindow::Zoom(qint64 anchorMs, double factor) {
    if (following_) {
        anchorMs = toMs_;
    }
    SetRange(anchorMs - static_cast<qint64>(static_cast<double>(anchorMs - fromMs_) * factor),
             anchorMs + static_cast<qint64>(static_cast<double>(toMs_ - anchorMs) * factor));
}

// Without a store the range stays within the day kept in memory. One that reaches the
// present, to within a hundredth of its span, follows it again.
void TrendsWindow::SetRange(qint64 fromMs, qint64 toMs) {
    const qint64 now = clock_.NowWallMs();
    const qint64 reach =
        history_ != nullptr ? history_->settings().summaryDays * kOneDayMs : kOneDayMs;
    const qint64 span = std::clamp(toMs - fromMs, kMinSpanMs, reach);
    toMs_ = std::clamp(toMs, now - reach + span, now);
    fromMs_ = toMs_ - span;
    span_->setCurrentIndex(span_->findData(span));
    ShowRangeInEditors();
    SetFollowing(toMs_ >= now - span / 100);
}

void TrendsWindow::ShowCursor(const TrendChartView* view, std::optional<qint64> timeMs) {
    for (TrendChartView* each : views_) {
        each->plot()->SetCursorTime(timeMs);
    }
    if (view == nullptr || !timeMs) {
        readout_->setText(tr("Drag to pan, wheel to zoom, double-click to follow the present."));
        return;
    }
    const std::vector<const TrendLine*> lines = view->plot()->ShownLines();
    readout_->setText(drawnFromStore_ ? TrendColumnReadout(*drawnFromStore_, lines, *timeMs)
                                      : TrendReadout(samples_, clock_, lines, *timeMs));
}

QString TrendsWindow::readout() const {
    return readout_->text();
}

bool TrendsWindow::ExportCsv(const QString& path, QString& error) const {
    return SaveFile(path, TrendCsv(samples_, clock_, fromMs_, toMs_), error);
}

bool TrendsWindow::SaveImage(const QString& path, QString& error) const {
    QByteArray png;
    QBuffer buffer(&png);
    if (!charts_->grab().save(&buffer, "PNG")) {
        error = SaveFailureText(path, tr("the picture could not be made"));
        return false;
    }
    return SaveFile(path, png, error);
}

// From the store when it records (it holds all the range holds), streamed with a
// progress bar; otherwise the samples in memory.
void TrendsWindow::AskExportCsv() {
    const QString path =
        AskSavePath(this, tr("Export CSV"), QStringLiteral("trends.csv"), tr("CSV files (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    if (history_ != nullptr && (history_->recording() || !InMemory(fromMs_))) {
        ExportHistoryCsv(this, {history_->storePath().toStdString(), history_->line(), fromMs_,
                                toMs_ + 1, path, TrendCsvColumns()});
        return;
    }
    QString error;
    if (!ExportCsv(path, error)) {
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
    Refresh();
    timer_.start();
}

void TrendsWindow::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}
