#pragma once
// The reduction of a time window of the history to what a chart of a given width can show,
// once from scratch and kept up to date as points arrive.
//
// Within each pixel column the smallest and the largest value survive, in the order they
// came, so a one-second spike is never averaged away; a gap splits the result into
// segments, so the chart draws a break instead of a line across. The columns are slices of
// absolute time, not of the window: when the window slides forward by a second, every
// column boundary stays where it was, and only the oldest and the newest column can change.
// That is what lets `TrendDecimation` follow a full day at a cost of a few columns a point.

#include "view/TrendSeries.h"

#include <deque>
#include <vector>

namespace view {

struct ChartPoint {
    qint64 msecs;
    double value;
    bool operator==(const ChartPoint&) const = default;
};
using ChartSegment = std::vector<ChartPoint>;

// Which quantity of a point is reduced: &TrendPoint::conductivity or ::temperature.
using TrendQuantity = double TrendPoint::*;

// Pixel columns of whole milliseconds, counted from the epoch.
class ColumnGrid {
public:
    ColumnGrid() = default;
    // Columns wide enough that `columns` of them cover `spanMsecs`; a window of that span
    // touches at most columns + 1 of them.
    static ColumnGrid forWindow(qint64 spanMsecs, int columns);

    qint64 columnOf(qint64 msecs) const;
    qint64 startOf(qint64 column) const { return column * width_; }
    bool operator==(const ColumnGrid&) const = default;

private:
    qint64 width_ = 1;
};

// The points of [from, to] reduced on `grid`: per column and run between gaps its
// extremes, at most two points, whatever the number of points.
std::vector<ChartSegment> decimate(const TrendRing& ring, qint64 from, qint64 to, ColumnGrid grid,
                                   TrendQuantity quantity);

// The same reduction, kept for a window that follows the newest point. `update` after each
// addition to the ring redoes only the oldest and the newest column; a different grid or
// a window moved back rebuilds from scratch. The result always equals `decimate` with the
// same arguments, as long as the ring changed only by additions (and the oldest points
// leaving it).
class TrendDecimation {
public:
    explicit TrendDecimation(TrendQuantity quantity) : quantity_(quantity) {}

    void update(const TrendRing& ring, qint64 from, qint64 to, ColumnGrid grid);

    std::vector<ChartSegment> segments() const;
    // The reduced points in time order; a break (a gap) is a point whose value is NaN.
    const std::deque<ChartPoint>& points() const { return points_; }

private:
    void rebuild(const TrendRing& ring, qint64 from, qint64 to, ColumnGrid grid);

    TrendQuantity quantity_;
    bool built_ = false;
    ColumnGrid grid_;
    qint64 from_ = 0;
    qint64 to_ = 0;
    std::deque<ChartPoint> points_;
    std::vector<ChartPoint> scratch_;
};

}  // namespace view
