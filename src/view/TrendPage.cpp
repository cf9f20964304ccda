#include "view/TrendPage.h"

#include "app/MessageCatalogue.h"
#include "app/NumberFormat.h"
#include "view/GraphGeometry.h"
#include "view/NamedWidgets.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <array>

#include <algorithm>
#include <cmath>

namespace {

// Longer than this between two answers is a pause (polling off, answers dropped): the
// curves break instead of drawing a line across values nobody measured.
constexpr qint64 kLongestStep = 5000;

// At most this many pixel columns, each drawn with two points a run, whatever the width.
constexpr int kMostColumns = 2000;

// Columns drawn by one series; see showCurves().
constexpr int kColumnsPerPiece = 64;

QColor bandColour(view::Rgb rgb)
{
    QColor colour(QRgb(0xFF000000u | rgb));
    colour.setAlpha(60);
    return colour;
}

}  // namespace

QList<int> TrendPage::spans()
{
    return {5 * 60, 3600, 8 * 3600, 24 * 3600};
}

TrendPage::TrendPage(QWidget* parent) : QWidget(parent)
{
    chart_ = new QChart();
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 4, 4, 4));
    timeAxis_ = new QDateTimeAxis(chart_);
    conductivityAxis_ = new QValueAxis(chart_);
    temperatureAxis_ = new QValueAxis(chart_);
    temperatureAxis_->setTitleText(QStringLiteral("°C"));
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(conductivityAxis_, Qt::AlignLeft);
    chart_->addAxis(temperatureAxis_, Qt::AlignRight);

    // The bands first, so the curves are drawn over them.
    for (view::Rgb rgb : {view::colours::Green, view::colours::Red, view::colours::Fuchsia,
                          view::colours::Blue}) {
        Band band{nullptr, new QLineSeries(chart_), new QLineSeries(chart_)};
        band.area = new QAreaSeries(band.upper, band.lower);
        band.area->setColor(bandColour(rgb));
        band.area->setBorderColor(Qt::transparent);
        chart_->addSeries(band.area);
        band.area->attachAxis(timeAxis_);
        band.area->attachAxis(conductivityAxis_);
        bands_ << band;
    }

    ChartVerlauf = ui::named(new QChartView(chart_, this), "ChartVerlauf");
    ChartVerlauf->setRenderHint(QPainter::Antialiasing);
    ChartVerlauf->setMinimumHeight(200);

    CB_Zeitraum = ui::named(new QComboBox(this), "CB_Zeitraum");
    CB_Zeitraum->addItems({QStringLiteral("5 min"), QStringLiteral("1 h"), QStringLiteral("8 h"),
                           QStringLiteral("24 h")});
    BtnAufzeichnen = ui::namedButton(this, "BtnAufzeichnen", QStringLiteral("Aufzeichnen"));
    BtnStopp = ui::namedButton(this, "BtnStopp", QStringLiteral("Stopp"));
    BtnStopp->setEnabled(false);
    BtnBildSpeichern = ui::namedButton(this, "BtnBildSpeichern", QStringLiteral("Bild speichern"));
    LabelVerlaufWert = ui::namedLabel(this, "LabelVerlaufWert", QString());
    LabelAufzeichnung = ui::namedLabel(this, "LabelAufzeichnung", QString());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout();
    row->addWidget(CB_Zeitraum);
    row->addWidget(BtnAufzeichnen);
    row->addWidget(BtnStopp);
    row->addWidget(BtnBildSpeichern);
    row->addWidget(LabelAufzeichnung, 1);
    row->addWidget(LabelVerlaufWert);
    column->addLayout(row);
    column->addWidget(ChartVerlauf, 1);

    chooseRecordingFile = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("CSV (*.csv)"));
    };
    choosePictureFile = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("PNG (*.png)"));
    };

    // A wider plot takes more columns; the same width again is no news.
    connect(chart_, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        if (int(area.width()) != drawnWidth_)
            redrawIfShown();
    });
    connect(CB_Zeitraum, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(BtnAufzeichnen, &QPushButton::clicked, this, &TrendPage::startRecording);
    connect(BtnStopp, &QPushButton::clicked, this, &TrendPage::stopRecording);
    connect(BtnBildSpeichern, &QPushButton::clicked, this, &TrendPage::savePicture);
    redraw();
}

TrendPage::~TrendPage() = default;

void TrendPage::addMeasurement(const QDateTime& time, const protocol::LiveValues& values)
{
    const qint64 msecs = time.toMSecsSinceEpoch();
    if (!ring_.isEmpty() && !ring_.newest().isGap() && msecs - ring_.newest().msecs > kLongestStep)
        ring_.addGap(ring_.newest().msecs + 1);
    ring_.add({msecs, values.conductivity(), values.temperature});
    if (recorder_ && !recorder_->writeLine(view::csvRow(time, values))) {
        const QString message =
            msg::rs(msg::rsaufzeichnungfehler).arg(recordingPath_, recorder_->error());
        stopRecording();
        if (reportError)
            reportError(message);
    }
    redrawIfShown();
}

void TrendPage::addGap(const QDateTime& time)
{
    if (!ring_.isEmpty())
        ring_.addGap(std::max(time.toMSecsSinceEpoch(), ring_.newest().msecs));
    redrawIfShown();
}

void TrendPage::redrawIfShown()
{
    // A chart nobody sees costs nothing each second; it catches up when shown.
    if (isVisible())
        redraw();
    else
        stale_ = true;
}

void TrendPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_)
        redraw();
}

void TrendPage::setBands(const config::DeviceSettings& settings, const config::TActiveRange& range)
{
    settings_ = settings;
    bandsStale_ = true;
    nanoSiemensPerUnit_ = range.nanoSiemensPerUnit > 0 ? range.nanoSiemensPerUnit : 1;
    fullScale_ = range.fullScale;
    conductivityAxis_->setTitleText(range.unit.isEmpty() ? QStringLiteral("nS") : range.unit);
    const bool onTemperature = settings.CB_relias_quelle == 1;
    if (onTemperature != relayOnTemperature_) {
        QAreaSeries* relay = bands_[3].area;
        relay->detachAxis(relayOnTemperature_ ? temperatureAxis_ : conductivityAxis_);
        relay->attachAxis(onTemperature ? temperatureAxis_ : conductivityAxis_);
        relayOnTemperature_ = onTemperature;
    }
    redrawIfShown();
}

QLineSeries* TrendPage::seriesFor(QList<QLineSeries*>& pool, int index, QValueAxis* axis,
                                  bool temperature)
{
    while (pool.size() <= index) {
        auto* series = new QLineSeries(chart_);
        QPen pen(temperature ? QColor(0xC0, 0x60, 0x00) : QColor(0x20, 0x20, 0x20));
        pen.setWidthF(temperature ? 1.2 : 1.6);
        series->setPen(pen);
        chart_->addSeries(series);
        series->attachAxis(timeAxis_);
        series->attachAxis(axis);
        connect(series, &QLineSeries::hovered, this, [this](const QPointF& point, bool state) {
            if (state)
                showPointNear(qint64(point.x()));
        });
        pool << series;
    }
    return pool[index];
}

void TrendPage::redraw()
{
    stale_ = false;
    const int span = spans().value(CB_Zeitraum->currentIndex(), spans().first());
    const qint64 spanMs = qint64(span) * 1000;
    drawnWidth_ = int(chart_->plotArea().width());
    // A column per pixel, slices of absolute time: a new point changes only the newest
    // column; a new span or plot width brings a new grid and a reduction from scratch.
    const auto grid = view::ColumnGrid::forWindow(spanMs, std::clamp(drawnWidth_, 100, kMostColumns));
    // The window ends with the newest point's column, so the newest point is within a pixel
    // of the right edge, and the axis, which has the chart lay out every drawn point again,
    // moves once a column rather than with every point.
    const qint64 newest = ring_.isEmpty() ? QDateTime::currentMSecsSinceEpoch() : ring_.newest().msecs;
    const qint64 to = grid.startOf(grid.columnOf(newest) + 1);
    const qint64 from = to - spanMs;
    conductivityTrend_.update(ring_, from, to, grid);
    temperatureTrend_.update(ring_, from, to, grid);

    const double perUnit = nanoSiemensPerUnit_;
    showCurves(conductivitySeries_, conductivityTrend_, perUnit, conductivityAxis_, false);
    showCurves(temperatureSeries_, temperatureTrend_, 1, temperatureAxis_, true);

    timeAxis_->setFormat(span <= 3600 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));

    // The whole range on the left, so the bands sit where the scale graphs show them.
    double conductivityTop = fullScale_ > 0 ? fullScale_ : 1;
    double coldest = INFINITY, warmest = -INFINITY;
    for (const view::ChartPoint& p : conductivityTrend_.points())
        if (!std::isnan(p.value))
            conductivityTop = std::max(conductivityTop, p.value / perUnit);
    for (const view::ChartPoint& p : temperatureTrend_.points())
        if (!std::isnan(p.value)) {
            coldest = std::min(coldest, p.value);
            warmest = std::max(warmest, p.value);
        }
    conductivityAxis_->setRange(0, conductivityTop);
    if (std::isinf(coldest)) {
        coldest = 20;
        warmest = 30;
    }
    temperatureAxis_->setRange(std::floor(coldest) - 1, std::ceil(warmest) + 1);
    showBands(from, to);
}

void TrendPage::showCurves(QList<QLineSeries*>& pool, const view::TrendDecimation& trend, double perUnit,
                           QValueAxis* axis, bool temperature)
{
    // A series per piece of a few dozen columns: the chart lays out every point of a series
    // it is handed again, so a new point costs the few points of the newest piece instead
    // of the whole curve. A series is handed points only when they differ.
    const auto pieces = trend.pieces(kColumnsPerPiece);
    int index = 0;
    QList<QPointF> points;
    for (const view::ChartSegment& piece : pieces) {
        points.clear();
        for (const view::ChartPoint& p : piece)
            points.append(QPointF(double(p.msecs), p.value / perUnit));
        QLineSeries* series = seriesFor(pool, index++, axis, temperature);
        const QList<QPointF> shown = series->points();
        const bool same = std::equal(points.begin(), points.end(), shown.begin(), shown.end(),
                                     [](QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); });
        if (!same)
            series->replace(points);
        series->setVisible(true);
    }
    for (int i = index; i < pool.size(); ++i) {
        if (pool[i]->count() > 0)
            pool[i]->clear();
        pool[i]->setVisible(false);
    }
}

void TrendPage::showBands(qint64 from, qint64 to)
{
    // The bands reach one span past the newest point (the plot clips them), so a sliding
    // window moves them once a span instead of every second.
    const qint64 span = to - from;
    if (!bandsStale_ && from >= bandsFrom_ && to <= bandsTo_ && bandsTo_ - bandsFrom_ <= 2 * span)
        return;
    bandsStale_ = false;
    bandsFrom_ = from;
    bandsTo_ = to + span;

    const config::DeviceSettings& s = settings_;
    const std::array<std::pair<double, double>, 4> limits{{
        {s.FloatSpinEdit_g_min, s.FloatSpinEdit_g_max},
        {s.FloatSpinEdit_r_min, s.FloatSpinEdit_r_max},
        {s.FloatSpinEdit_piezo_min, s.FloatSpinEdit_piezo_max},
        {s.FloatSpinEdit_relais_min, s.FloatSpinEdit_relais_max},
    }};
    const std::array<bool, 4> shown{true, true, s.cbPiezoAktiv, s.CB_relais_funktion == 0};
    for (int i = 0; i < bands_.size(); ++i) {
        const auto [low, high] = limits[size_t(i)];
        bands_[i].lower->replace({QPointF(double(bandsFrom_), low), QPointF(double(bandsTo_), low)});
        bands_[i].upper->replace({QPointF(double(bandsFrom_), high), QPointF(double(bandsTo_), high)});
        bands_[i].area->setVisible(shown[size_t(i)] && fullScale_ > 0);
    }
}

void TrendPage::showPointNear(qint64 msecs)
{
    int index = ring_.firstAtOrAfter(msecs);
    if (index > 0 && (index == ring_.size()
                      || msecs - ring_.at(index - 1).msecs < ring_.at(index).msecs - msecs))
        --index;
    if (index >= ring_.size() || ring_.at(index).isGap())
        return;
    const view::TrendPoint& p = ring_.at(index);
    LabelVerlaufWert->setText(
        QDateTime::fromMSecsSinceEpoch(p.msecs).toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("   ")
        + numfmt::formatGeneral(p.conductivity / nanoSiemensPerUnit_) + QLatin1Char(' ')
        + conductivityAxis_->titleText() + QStringLiteral("   ") + numfmt::formatGeneral(p.temperature)
        + QStringLiteral(" °C"));
}

void TrendPage::startRecording()
{
    const QString path = chooseRecordingFile ? chooseRecordingFile() : QString();
    if (path.isEmpty())
        return;
    QString error;
    recorder_ = view::CsvRecorder::create(path, &error);
    if (!recorder_) {
        if (reportError)
            reportError(msg::rs(msg::rsaufzeichnungfehler).arg(path, error));
        return;
    }
    recordingPath_ = path;
    LabelAufzeichnung->setText(path);
    BtnAufzeichnen->setEnabled(false);
    BtnStopp->setEnabled(true);
}

void TrendPage::stopRecording()
{
    recorder_.reset();
    LabelAufzeichnung->clear();
    BtnAufzeichnen->setEnabled(true);
    BtnStopp->setEnabled(false);
}

void TrendPage::savePicture()
{
    const QString path = choosePictureFile ? choosePictureFile() : QString();
    if (path.isEmpty())
        return;
    if (!ChartVerlauf->grab().save(path, "PNG") && reportError)
        reportError(msg::rs(msg::rsbildfehler) + path);
}
