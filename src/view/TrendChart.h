#pragma once
// The time chart of the page "Verlauf", painted by hand: a time axis below, the
// conductivity on the left axis, the temperature on the right, the switch-point bands
// shaded behind the curves. It shows what it is handed and keeps no history of its own;
// TrendPage reduces the history to a point or two a pixel column before handing it over.

#include "view/TrendDecimation.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace view {

enum class ChartAxis { Left, Right };

struct ChartRange {
    double min = 0;
    double max = 1;
    QString title;  // the unit, written above the axis
    QString name;   // what the curve shows, in the legend
};

// One entry of the legend above the plot: a short line in the curve's colour and its name.
struct LegendEntry {
    QRectF line;
    QRectF text;
    QString name;
    QColor colour;
};

// A switch-point band across the whole plot: between `low` and `high`, or, inverted,
// outside them, as the scale graphs shade an inverted relay.
struct ChartBand {
    double low = 0;
    double high = 0;
    QColor colour;
    ChartAxis axis = ChartAxis::Left;
    bool inverted = false;
    bool visible = false;
};

class TrendChart : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);

    void setTimeRange(qint64 fromMsecs, qint64 toMsecs);
    void setRange(ChartAxis axis, const ChartRange& range);
    // The curve of an axis in its unit, a segment per unbroken run.
    void setCurve(ChartAxis axis, std::vector<ChartSegment> segments);
    void setBands(const std::vector<ChartBand>& bands);

    qint64 fromMsecs() const { return from_; }
    qint64 toMsecs() const { return to_; }
    const ChartRange& range(ChartAxis axis) const { return ranges_[index(axis)]; }
    const std::vector<ChartSegment>& curve(ChartAxis axis) const { return curves_[index(axis)]; }
    const std::vector<ChartBand>& bands() const { return bands_; }

    // The rectangle the curves are drawn in, in widget coordinates.
    QRectF plotArea() const;
    // The legend between the two axis titles; empty where they leave no room for it.
    std::vector<LegendEntry> legend() const;
    // Where the axis titles are written.
    QRectF titleBox(ChartAxis axis) const;
    // Where a value at a time is drawn, and the time drawn at a column.
    QPointF position(qint64 msecs, double value, ChartAxis axis) const;
    qint64 timeAt(double x) const;

signals:
    // The mouse rests over the plot at this time.
    void hovered(qint64 msecs);
    // The width of the plot area changed; a reduction per column wants redoing.
    void plotWidthChanged(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static size_t index(ChartAxis axis) { return axis == ChartAxis::Left ? 0 : 1; }
    double y(double value, ChartAxis axis) const;
    void relayout();

    qint64 from_ = 0;
    qint64 to_ = 1;
    ChartRange ranges_[2];
    std::vector<ChartSegment> curves_[2];
    std::vector<ChartBand> bands_;
    QRectF plot_;
};

}  // namespace view
