#include "view/TrendDecimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace view {

namespace {

constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();

// Appends the reduction of ring[begin, end) to `out`: per column and run its extremes in the
// order they came, and a break where a gap is. A run never reaches past its column, so the
// reduction of a stretch is the reductions of its columns one after the other; the
// incremental update relies on that.
void reduce(const TrendRing& ring, int begin, int end, ColumnGrid grid, TrendQuantity quantity,
            std::vector<ChartPoint>& out)
{
    qint64 column = 0;
    ChartPoint low{}, high{};
    bool haveRun = false;
    auto flushRun = [&] {
        if (!haveRun)
            return;
        if (low == high) {
            out.push_back(low);
        } else if (low.msecs <= high.msecs) {
            out.push_back(low);
            out.push_back(high);
        } else {
            out.push_back(high);
            out.push_back(low);
        }
        haveRun = false;
    };

    for (int i = begin; i < end; ++i) {
        const TrendPoint& point = ring.at(i);
        const double v = point.isGap() ? kBreak : point.*quantity;
        if (std::isnan(v)) {
            flushRun();
            out.push_back({point.msecs, kBreak});
            continue;
        }
        const qint64 c = grid.columnOf(point.msecs);
        if (haveRun && c != column)
            flushRun();
        column = c;
        const ChartPoint p{point.msecs, v};
        if (!haveRun) {
            low = high = p;
            haveRun = true;
        } else {
            if (v < low.value)
                low = p;
            if (v > high.value)
                high = p;
        }
    }
    flushRun();
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// Splits reduced points at their breaks (NaN) into the runs a chart draws as lines.
template <typename Points>
std::vector<ChartSegment> splitReduced(const Points& points)
{
    std::vector<ChartSegment> segments;
    ChartSegment current;
    for (const ChartPoint& p : points) {
        if (std::isnan(p.value)) {
            if (!current.empty())
                segments.push_back(std::move(current));
            current = ChartSegment();
            continue;
        }
        current.push_back(p);
    }
    if (!current.empty())
        segments.push_back(std::move(current));
    return segments;
}

}  // namespace

ColumnGrid ColumnGrid::forWindow(qint64 spanMsecs, int columns)
{
    ColumnGrid grid;
    const qint64 count = std::max(1, columns);
    grid.width_ = std::max<qint64>(1, (spanMsecs + count - 1) / count);
    return grid;
}

qint64 ColumnGrid::columnOf(qint64 msecs) const
{
    // Rounded down also before the epoch, so every column is equally wide.
    return floorDiv(msecs, width_);
}

std::vector<ChartSegment> decimate(const TrendRing& ring, qint64 from, qint64 to, ColumnGrid grid,
                                   TrendQuantity quantity)
{
    if (to < from)
        return {};
    std::vector<ChartPoint> points;
    reduce(ring, ring.firstAtOrAfter(from), ring.firstAtOrAfter(to + 1), grid, quantity, points);
    return splitReduced(points);
}

void TrendDecimation::rebuild(const TrendRing& ring, qint64 from, qint64 to, ColumnGrid grid)
{
    built_ = true;
    grid_ = grid;
    from_ = from;
    to_ = to;
    scratch_.clear();
    if (to >= from)
        reduce(ring, ring.firstAtOrAfter(from), ring.firstAtOrAfter(to + 1), grid, quantity_, scratch_);
    points_.assign(scratch_.begin(), scratch_.end());
}

void TrendDecimation::update(const TrendRing& ring, qint64 from, qint64 to, ColumnGrid grid)
{
    if (!built_ || grid != grid_ || from < from_ || to < to_ || to < from) {
        rebuild(ring, from, to, grid);
        return;
    }
    from_ = from;
    to_ = to;
    const int first = ring.firstAtOrAfter(from);
    const int end = ring.firstAtOrAfter(to + 1);
    if (first >= end) {
        points_.clear();
        return;
    }
    auto columnOf = [this](const ChartPoint& p) { return grid_.columnOf(p.msecs); };

    // The oldest column still in the window may have lost points at its front (the window
    // moved, or the ring let its oldest go); the columns before it are gone.
    const qint64 oldest = grid.columnOf(ring.at(first).msecs);
    while (!points_.empty() && columnOf(points_.front()) <= oldest)
        points_.pop_front();
    const int afterOldest = std::min(end, ring.firstAtOrAfter(grid.startOf(oldest + 1)));

    // The newest column may have gained points; after it come the new columns. Everything
    // between the two stays as it was.
    int tail = afterOldest;
    if (!points_.empty()) {
        const qint64 newest = columnOf(points_.back());
        while (!points_.empty() && columnOf(points_.back()) == newest)
            points_.pop_back();
        tail = ring.firstAtOrAfter(grid.startOf(newest));
    }
    scratch_.clear();
    reduce(ring, tail, end, grid, quantity_, scratch_);
    points_.insert(points_.end(), scratch_.begin(), scratch_.end());

    scratch_.clear();
    reduce(ring, first, afterOldest, grid, quantity_, scratch_);
    points_.insert(points_.begin(), scratch_.begin(), scratch_.end());
}

std::vector<ChartSegment> TrendDecimation::segments() const
{
    return splitReduced(points_);
}
}  // namespace view
