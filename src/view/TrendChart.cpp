/*
 * Draws a widget with up to two value axes over a shared time axis: shaded bands, grid, curves,
 * tick labels, axis titles and a legend. The setters only store ranges, curves and bands and ask
 * for a repaint; the paint handler then draws from that state. Values and times become pixels
 * through the plot rectangle, which is worked out again when the widget's size or font changes, so
 * painting and hit testing share one geometry. Mouse moves take the opposite way, from a pixel
 * back to a time that is sent out as a signal.
 */
#include "view/TrendChart.h"

#include "text/NumberFormat.h"
#include "view/ChartTicks.h"

#include <QDateTime>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace view {

namespace {

// Both arrays are indexed by axis: entry 0 belongs to the left axis, entry 1 to the right.
const QColor kCurveColours[2] = {QColor(0x20, 0x20, 0x20), QColor(0xC0, 0x60, 0x00)};
const double kCurveWidths[2] = {1.6, 1.2};
constexpr int kPad = 4;

}  // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would send
    // nothing.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ranges_[1] = {20, 30, QStringLiteral("°C"), QString()};
    relayout();
}

void TrendChart::setTimeRange(qint64 fromMsecs, qint64 toMsecs)
{
    if (fromMsecs == from_ && toMsecs == to_)
        return;
    from_ = fromMsecs;
    // At least one millisecond is kept between the ends, because position() divides by the span:
    // 1000 to 1000 is held as 1000 to 1001.
    to_ = std::max(toMsecs, fromMsecs + 1);
    update();
}

void TrendChart::setRange(ChartAxis axis, const ChartRange& range)
{
    ChartRange& held = ranges_[index(axis)];
    if (held.min == range.min && held.max == range.max && held.title == range.title
        && held.name == range.name)
        return;
    held = range;
    // y() divides by max - min, so an empty or reversed range is widened: 5 to 5 becomes 5 to 6.
    // The negated comparison also catches a maximum that is NaN.
    if (!(held.max > held.min))
        held.max = held.min + 1;
    update();
}

// Replaces the axis's whole curve. Nothing is compared with the points held before, so each call
// asks for a repaint.
void TrendChart::setCurve(ChartAxis axis, std::vector<ChartSegment> segments)
{
    curves_[index(axis)] = std::move(segments);
    update();
}

void TrendChart::setBands(const std::vector<ChartBand>& bands)
{
    bands_ = bands;
    update();
}

QRectF TrendChart::plotArea() const
{
    return plot_;
}

double TrendChart::y(double value, ChartAxis axis) const
{
    const ChartRange& r = ranges_[index(axis)];
    // Pixels grow downwards, so the minimum lies on the bottom edge and the maximum on the top.
    // With a range of 20 to 30, the value 25 lands halfway up. Values outside the range give
    // places outside the plot; painting relies on clipping for those.
    return plot_.bottom() - (value - r.min) / (r.max - r.min) * plot_.height();
}

QPointF TrendChart::position(qint64 msecs, double value, ChartAxis axis) const
{
    const double x = plot_.left() + double(msecs - from_) / double(to_ - from_) * plot_.width();
    return {x, y(value, axis)};
}

qint64 TrendChart::timeAt(double x) const
{
    // The inverse of the x in position(), rounded to the nearest millisecond. relayout() keeps the
    // plot at least one pixel wide, so the division holds.
    return from_ + qint64(std::llround((x - plot_.left()) / plot_.width() * double(to_ - from_)));
}

// The margins hold the widest label an axis of this program can carry, so the plot keeps
// its width whatever the values: a new maximum never makes the chart reduce its history
// for another width.
QRectF TrendChart::titleBox(ChartAxis axis) const
{
    const QFontMetrics metrics = fontMetrics();
    const double width = metrics.horizontalAdvance(ranges_[index(axis)].title);
    const double bottom = plot_.top() - kPad / 2.0;
    return axis == ChartAxis::Left
               ? QRectF(0, bottom - metrics.height(), width, metrics.height())
               : QRectF(this->width() - width, bottom - metrics.height(), width, metrics.height());
}

std::vector<LegendEntry> TrendChart::legend() const
{
    const QFontMetrics metrics = fontMetrics();
    const double lineLength = 3 * metrics.averageCharWidth();
    const double gap = 2 * metrics.averageCharWidth();
    std::vector<LegendEntry> entries;
    double total = 0;
    for (ChartAxis axis : {ChartAxis::Left, ChartAxis::Right}) {
        const ChartRange& range = ranges_[index(axis)];
        if (range.name.isEmpty())
            continue;
        const double textWidth = metrics.horizontalAdvance(range.name);
        // The boxes are sized at the origin first, since the starting x is known only once the
        // total width is.
        entries.push_back({QRectF(0, 0, lineLength, metrics.height()),
                           QRectF(0, 0, textWidth, metrics.height()), range.name,
                           kCurveColours[index(axis)]});
        total += (total > 0 ? gap : 0) + lineLength + kPad + textWidth;
    }
    const QRectF left = titleBox(ChartAxis::Left);
    const QRectF right = titleBox(ChartAxis::Right);
    const double from = left.right() + gap;
    const double to = right.left() - gap;
    // The legend is left out as a whole when it does not fit between the two titles.
    if (entries.empty() || total > to - from)
        return {};
    // Centres the entries between the titles. With 336 pixels free from x = 52 and a total of 116,
    // the first line starts at 52 + 110 = 162.
    double x = from + (to - from - total) / 2;
    for (LegendEntry& entry : entries) {
        entry.line.moveTo(x, left.top());
        entry.text.moveTo(entry.line.right() + kPad, left.top());
        x = entry.text.right() + gap;
    }
    return entries;
}

void TrendChart::relayout()
{
    const QFontMetrics metrics = fontMetrics();
    const int left = metrics.horizontalAdvance(QStringLiteral("00000,00")) + 2 * kPad;
    const int right = metrics.horizontalAdvance(QStringLiteral("-000,0")) + 2 * kPad;
    const int top = metrics.height() + kPad;
    const int bottom = metrics.height() + 2 * kPad;
    // In a widget smaller than its margins the plot shrinks to one pixel, never to zero or less,
    // as the conversions divide by its width.
    const QRectF area(left, top, std::max(1, width() - left - right), std::max(1, height() - top - bottom));
    const bool widthChanged = int(area.width()) != int(plot_.width());
    plot_ = area;
    // Sent after plot_ is replaced, so a receiver that asks for the plot area gets the new one. A
    // change of height alone sends nothing.
    if (widthChanged)
        emit plotWidthChanged(int(plot_.width()));
}

void TrendChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TrendChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void TrendChart::mouseMoveEvent(QMouseEvent* event)
{
    if (plot_.contains(event->position()))
        emit hovered(timeAt(event->position().x()));
    QWidget::mouseMoveEvent(event);
}

void TrendChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const QColor grid(0xE0, 0xE0, 0xE0);
    const QColor text = palette().text().color();

    // Bands first, so the grid and the curves are drawn over them.
    painter.save();
    // Bands may reach beyond the axis range; the clip keeps them out of the margins.
    painter.setClipRect(plot_);
    for (const ChartBand& band : bands_) {
        if (!band.visible)
            continue;
        const ChartRange& r = ranges_[index(band.axis)];
        const auto shade = [&](double from, double to) {
            // The larger value has the smaller y, so it gives the top edge, whichever way round
            // the limits come.
            const double top = y(std::max(from, to), band.axis);
            const double bottom = y(std::min(from, to), band.axis);
            painter.fillRect(QRectF(plot_.left(), top, plot_.width(), bottom - top), band.colour);
        };
        if (band.inverted) {
            // An inverted band shades what lies outside its limits: on an axis of 0 to 100 with
            // limits 20 and 80, that is 0 to 20 and 80 to 100. If a limit lies beyond the axis
            // end, min and max make that part zero pixels high instead of turning it over.
            shade(std::min(r.min, band.low), band.low);
            shade(band.high, std::max(r.max, band.high));
        } else {
            shade(band.low, band.high);
        }
    }
    painter.restore();

    // Ticks and grid.
    const std::vector<double> left = valueTicks(ranges_[0].min, ranges_[0].max,
                                       std::max(2, int(plot_.height() / (2.5 * metrics.height()))));
    // Asks for one tick per 2.5 text heights, but at least two: a plot 400 pixels high with 16
    // pixel text gives 400 / 40 = 10.
    const std::vector<double> right = valueTicks(ranges_[1].min, ranges_[1].max,
                                        std::max(2, int(plot_.height() / (2.5 * metrics.height()))));
    const int timeLabel = metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 3 * kPad;
    // Local time's distance from UTC at the start of the range, turned from seconds into
    // milliseconds; one hour ahead gives 3600000.
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(from_).offsetFromUtc()) * 1000;
    const TimeTicks times = timeTicks(from_, to_, std::max(1, int(plot_.width() / timeLabel)), offset);

    painter.setPen(grid);
    // Horizontal grid lines follow the left axis only; the right axis gets labels without lines.
    for (double v : left)
        painter.drawLine(QPointF(plot_.left(), y(v, ChartAxis::Left)), QPointF(plot_.right(), y(v, ChartAxis::Left)));
    for (qint64 t : times.msecs) {
        const double x = position(t, 0, ChartAxis::Left).x();
        painter.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
    }

    // Curves, clipped to the plot.
    painter.save();
    painter.setClipRect(plot_);
    painter.setRenderHint(QPainter::Antialiasing);
    // The right curve goes first, so the left one lies on top where they cross.
    for (ChartAxis axis : {ChartAxis::Right, ChartAxis::Left}) {
        QPen pen(kCurveColours[index(axis)]);
        pen.setWidthF(kCurveWidths[index(axis)]);
        painter.setPen(pen);
        QPolygonF line;
        // Each segment is a polyline of its own, so the gap between two segments stays open.
        for (const ChartSegment& segment : curves_[index(axis)]) {
            line.clear();
            line.reserve(qsizetype(segment.size()));
            for (const ChartPoint& p : segment)
                line << position(p.msecs, p.value, axis);
            // A polyline through a single point draws nothing, so a lone measurement is painted as
            // a dot.
            if (line.size() == 1)
                painter.drawPoint(line.first());
            else
                painter.drawPolyline(line);
        }
    }
    // Drops the clip too; the labels below lie outside the plot and would be cut off.
    painter.restore();

    // Frame, labels and titles.
    painter.setPen(text);
    painter.drawRect(plot_);
    const double half = metrics.height() / 2.0;
    for (double v : left) {
        const QRectF box(0, y(v, ChartAxis::Left) - half, plot_.left() - kPad, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, numfmt::formatGeneral(v));
    }
    for (double v : right) {
        const QRectF box(plot_.right() + kPad, y(v, ChartAxis::Right) - half,
                         width() - plot_.right() - kPad, metrics.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, numfmt::formatGeneral(v));
    }
    const QString format = times.withSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    for (qint64 t : times.msecs) {
        const double x = position(t, 0, ChartAxis::Left).x();
        // Centred under its grid line and as wide as the spacing the tick count was worked out
        // from.
        const QRectF box(x - timeLabel / 2.0, plot_.bottom() + kPad, timeLabel, metrics.height());
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop,
                         QDateTime::fromMSecsSinceEpoch(t).toString(format));
    }
    painter.drawText(titleBox(ChartAxis::Left), Qt::AlignLeft | Qt::AlignBottom, ranges_[0].title);
    painter.drawText(titleBox(ChartAxis::Right), Qt::AlignRight | Qt::AlignBottom, ranges_[1].title);
    for (const LegendEntry& entry : legend()) {
        QPen pen(entry.colour);
        pen.setWidth(3);
        painter.setPen(pen);
        const double middle = entry.line.center().y();
        painter.drawLine(QPointF(entry.line.left(), middle), QPointF(entry.line.right(), middle));
        painter.setPen(text);
        painter.drawText(entry.text, Qt::AlignLeft | Qt::AlignVCenter, entry.name);
    }
}

}  // namespace view
