/*
 * Keeps the measured history in a ring, shows it as two curves and can record it to a CSV file or
 * save the chart as a picture. Each measurement goes into the ring, then to the recorder if one is
 * running, and then triggers a redraw, which is put off while the page is hidden. The redraw moves
 * the time window to the newest point, updates both reductions on one shared grid and hands
 * curves, axis ranges and bands to the chart. The ring and reductions hold conductivity in nS;
 * conversion to the display unit happens only on the way out.
 */
#include "view/TrendPage.h"

#include "files/FileNames.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"
#include "view/Dialogs.h"
#include "view/GraphGeometry.h"
#include "view/NamedWidgets.h"

#include "view/TrendChart.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include <algorithm>
#include <cmath>

namespace {

// Longer than this between two answers is a pause (polling off, answers dropped): the
// curves break instead of drawing a line across values nobody measured.
constexpr qint64 kLongestStep = 5000;

// At most this many pixel columns, each drawn with two points a run, whatever the width.
constexpr int kMostColumns = 2000;

// Alpha 60 of 255 is about a quarter opaque, so overlapping bands remain visible through each
// other.
QColor bandColour(view::Rgb rgb)
{
    QColor colour(QRgb(0xFF000000u | rgb));
    colour.setAlpha(60);
    return colour;
}

}  // namespace

// In seconds, in the same order as the entries of CB_Zeitraum: redraw() looks the span up by the
// index of the chosen entry, so both lists must change together.
QList<int> TrendPage::spans()
{
    return {5 * 60, 3600, 8 * 3600, 24 * 3600};
}

TrendPage::TrendPage(QWidget* parent) : QWidget(parent), dialogs_(&view::toolkitDialogs())
{
    ChartVerlauf = ui::named(new view::TrendChart(this), "ChartVerlauf");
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

    // A wider plot takes more columns; the same width again is no news.
    connect(ChartVerlauf, &view::TrendChart::plotWidthChanged, this, [this](int width) {
        if (width != drawnWidth_)
            redrawIfShown();
    });
    connect(ChartVerlauf, &view::TrendChart::hovered, this, &TrendPage::showPointNear);
    // Connected after the entries were added, because filling an empty combo box already changes
    // its index and would cause a redraw.
    connect(CB_Zeitraum, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(BtnAufzeichnen, &QPushButton::clicked, this, &TrendPage::startRecording);
    connect(BtnStopp, &QPushButton::clicked, this, &TrendPage::stopRecording);
    connect(BtnBildSpeichern, &QPushButton::clicked, this, &TrendPage::savePicture);
    // Gives the chart a time window and axes before the first measurement arrives.
    redraw();
}

TrendPage::~TrendPage() = default;

void TrendPage::addMeasurement(const QDateTime& time, const protocol::LiveValues& values)
{
    const qint64 msecs = time.toMSecsSinceEpoch();
    // The break goes 1 ms after the last point, ahead of the new one. With the newest at 10000 and
    // an answer at 16000, the step of 6000 puts a gap at 10001; a step of exactly 5000 still
    // joins. If the newest entry is already a gap, no second one is needed.
    if (!ring_.isEmpty() && !ring_.newest().isGap() && msecs - ring_.newest().msecs > kLongestStep)
        ring_.addGap(ring_.newest().msecs + 1);
    ring_.add({msecs, values.conductivity(), values.temperature});
    if (recorder_ && !recorder_->writeLine(view::csvRow(time, values))) {
        // The text is built first because stopRecording() destroys the recorder that holds the
        // reason. Recording ends before the warning appears, so the failed recorder is no longer
        // in place while the message is shown.
        const QString message =
            msg::rs(msg::rsaufzeichnungfehler)
                .arg(recordingPath_, msg::systemReason(recorder_->error()));
        stopRecording();
        tell(message);
    }
    redrawIfShown();
}

void TrendPage::addGap(const QDateTime& time)
{
    // A gap before the first point would separate nothing. A time earlier than the newest entry is
    // raised to it, which keeps the ring in time order for the searches by time.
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
    // Catches up on whatever arrived or was set while the page was hidden; without such changes
    // the chart is still current.
    if (stale_)
        redraw();
}

void TrendPage::setBands(const config::DeviceSettings& settings, const config::TActiveRange& range)
{
    settings_ = settings;
    // Tells showBands() to build the bands anew at the next redraw, even if that comes only when
    // the page is shown.
    bandsStale_ = true;
    // Used as a divisor, so it must stay above zero; the fallback of 1 leaves values in nS.
    nanoSiemensPerUnit_ = range.nanoSiemensPerUnit > 0 ? range.nanoSiemensPerUnit : 1;
    fullScale_ = range.fullScale;
    unit_ = range.unit.isEmpty() ? QStringLiteral("nS") : range.unit;
    redrawIfShown();
}

namespace {

// The reduced curve in the unit of its axis.
std::vector<view::ChartSegment> inUnit(std::vector<view::ChartSegment> segments, double perUnit)
{
    // Works on a copy, so the reductions stay in nS and a change of unit needs no new reduction.
    // Dividing by a positive number keeps each column's lowest and highest points the extremes.
    for (view::ChartSegment& segment : segments)
        for (view::ChartPoint& p : segment)
            p.value /= perUnit;
    return segments;
}

}  // namespace

void TrendPage::redraw()
{
    stale_ = false;
    // With no entry chosen the index is -1, and the first span is used.
    const int span = spans().value(CB_Zeitraum->currentIndex(), spans().first());
    const qint64 spanMs = qint64(span) * 1000;
    // Stored before anything is set on the chart, so that the handler of plotWidthChanged compares
    // against the width this redraw is using.
    drawnWidth_ = int(ChartVerlauf->plotArea().width());
    // A column per pixel, slices of absolute time: a new point changes only the newest
    // column; a new span or plot width brings a new grid and a reduction from scratch.
    const auto grid = view::ColumnGrid::forWindow(spanMs, std::clamp(drawnWidth_, 100, kMostColumns));
    // The window ends with the newest point's column, so the newest point is within a pixel
    // of the right edge.
    const qint64 newest = ring_.isEmpty() ? QDateTime::currentMSecsSinceEpoch() : ring_.newest().msecs;
    // For 5 minutes over 1000 columns a column is 300 ms wide. A newest point at 1000100 lies in
    // column 3333, so the window ends at 3334 * 300 = 1000200 and starts 300000 earlier, at
    // 700200.
    const qint64 to = grid.startOf(grid.columnOf(newest) + 1);
    const qint64 from = to - spanMs;
    conductivityTrend_.update(ring_, from, to, grid);
    temperatureTrend_.update(ring_, from, to, grid);

    const double perUnit = nanoSiemensPerUnit_;
    ChartVerlauf->setTimeRange(from, to);
    ChartVerlauf->setCurve(view::ChartAxis::Left, inUnit(conductivityTrend_.segments(), perUnit));
    ChartVerlauf->setCurve(view::ChartAxis::Right, temperatureTrend_.segments());

    // The whole range on the left, so the bands sit where the scale graphs show them.
    double conductivityTop = fullScale_ > 0 ? fullScale_ : 1;
    // Starting from the infinities lets the first real temperature set both ends; if none is in
    // the window, coldest stays infinite and the fallback below applies.
    double coldest = INFINITY, warmest = -INFINITY;
    // A peak above full scale stretches the axis instead of being cut off: full scale 200 with a
    // peak of 230 gives a top of 230. Breaks are NaN and are skipped.
    for (const view::ChartPoint& p : conductivityTrend_.points())
        if (!std::isnan(p.value))
            conductivityTop = std::max(conductivityTop, p.value / perUnit);
    for (const view::ChartPoint& p : temperatureTrend_.points())
        if (!std::isnan(p.value)) {
            coldest = std::min(coldest, p.value);
            warmest = std::max(warmest, p.value);
        }
    if (std::isinf(coldest)) {
        coldest = 20;
        warmest = 30;
    }
    ChartVerlauf->setRange(view::ChartAxis::Left,
                           {0, conductivityTop, unit_, msg::rs(msg::rsverlaufleitwert)});
    // Rounding outwards plus one degree keeps the curve off the edges: 21.3 to 24.8 gives 20 to
    // 26. A constant temperature of 22 still gets 21 to 23, so the range never has zero height.
    ChartVerlauf->setRange(view::ChartAxis::Right, {std::floor(coldest) - 1, std::ceil(warmest) + 1,
                                                    QStringLiteral("°C"), msg::rs(msg::rsquelletemp)});
    showBands();
}

void TrendPage::showBands()
{
    // Bands depend only on settings and range, so the redraw for each new point skips them.
    if (!bandsStale_)
        return;
    bandsStale_ = false;
    const config::DeviceSettings& s = settings_;
    const bool relayOnTemperature = s.CB_relias_quelle == 1;
    const auto band = [&](view::Rgb rgb, double low, double high, bool shown) {
        return view::ChartBand{low, high, bandColour(rgb), view::ChartAxis::Left, false,
                               shown && fullScale_ > 0};
    };
    // The relay band must stay last, because its axis and inversion are set through back() below.
    // Limits are passed on unconverted, as values in the unit of their axis.
    std::vector<view::ChartBand> bands{
        band(view::colours::Green, s.FloatSpinEdit_g_min, s.FloatSpinEdit_g_max, true),
        band(view::colours::Red, s.FloatSpinEdit_r_min, s.FloatSpinEdit_r_max, true),
        band(view::colours::Fuchsia, s.FloatSpinEdit_piezo_min, s.FloatSpinEdit_piezo_max, s.cbPiezoAktiv),
        band(view::colours::Blue, s.FloatSpinEdit_relais_min, s.FloatSpinEdit_relais_max,
             s.CB_relais_funktion == 0),
    };
    // The relay follows its source and, inverted, shades outside its points as on the scale graph.
    bands.back().axis = relayOnTemperature ? view::ChartAxis::Right : view::ChartAxis::Left;
    bands.back().inverted = s.CB_Relais_Invert;
    ChartVerlauf->setBands(bands);
}

void TrendPage::showPointNear(qint64 msecs)
{
    // Starts at the first entry at or after the mouse and steps back if the one before is nearer
    // or nothing follows. Between entries at 1000 and 2000, 1400 picks the first; 1500 is a tie
    // and picks the later.
    int index = ring_.firstAtOrAfter(msecs);
    if (index > 0 && (index == ring_.size()
                      || msecs - ring_.at(index - 1).msecs < ring_.at(index).msecs - msecs))
        --index;
    // Covers an empty ring as well. Near a gap the label keeps the last value it showed.
    if (index >= ring_.size() || ring_.at(index).isGap())
        return;
    // Read from the ring, not from the reduced curve, so the label can show measurements the chart
    // left out.
    const view::TrendPoint& p = ring_.at(index);
    LabelVerlaufWert->setText(
        QDateTime::fromMSecsSinceEpoch(p.msecs).toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("   ")
        + numfmt::formatGeneral(p.conductivity / nanoSiemensPerUnit_) + QLatin1Char(' ')
        + unit_ + QStringLiteral("   ") + numfmt::formatGeneral(p.temperature)
        + QStringLiteral(" °C"));
}

void TrendPage::startRecording()
{
    const QString chosen = askFile(QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    // An empty path means no file was chosen, and nothing changes.
    if (chosen.isEmpty())
        return;
    const QString path = files::withExtension(chosen, QStringLiteral(".csv"));
    QString error;
    recorder_ = view::CsvRecorder::create(path, &error);
    // On failure the buttons stay as they were, so another file can be tried at once.
    if (!recorder_) {
        tell(msg::rs(msg::rsaufzeichnungfehler).arg(path, msg::systemReason(error)));
        return;
    }
    recordingPath_ = path;
    LabelAufzeichnung->setText(path);
    BtnAufzeichnen->setEnabled(false);
    BtnStopp->setEnabled(true);
}

void TrendPage::stopRecording()
{
    // Destroying the recorder closes its file. This runs for the stop button and after a failed
    // write alike.
    recorder_.reset();
    LabelAufzeichnung->clear();
    BtnAufzeichnen->setEnabled(true);
    BtnStopp->setEnabled(false);
}

void TrendPage::savePicture()
{
    const QString chosen = askFile(QStringLiteral("PNG (*.png)"), QStringLiteral("png"));
    if (chosen.isEmpty())
        return;
    const QString path = files::withExtension(chosen, QStringLiteral(".png"));
    // grab() renders the whole chart widget at its present size, so the picture includes axes and
    // legend and has the resolution seen on screen.
    if (!ChartVerlauf->grab().save(path, "PNG"))
        tell(msg::rs(msg::rsbildfehler) + path);
}

QString TrendPage::askFile(const QString& filter, const QString& suffix)
{
    // Both the recording and the picture ask here, so an existing file is handled the same way for
    // each.
    return dialogs_->savePath(this, QString(), filter, suffix, QString(), view::Replacing::Ask);
}

void TrendPage::tell(const QString& text)
{
    dialogs_->warn(this, text);
}
