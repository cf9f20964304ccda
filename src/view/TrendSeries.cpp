#include "view/TrendSeries.h"

#include <algorithm>

namespace view {

TrendRing::TrendRing(int capacity) : points_(static_cast<size_t>(std::max(1, capacity))) {}

bool TrendRing::add(const TrendPoint& point)
{
    if (size_ > 0 && point.msecs < newest().msecs)
        return false;
    const int cap = capacity();
    if (size_ < cap) {
        points_[static_cast<size_t>((start_ + size_) % cap)] = point;
        ++size_;
    } else {
        points_[static_cast<size_t>(start_)] = point;
        start_ = (start_ + 1) % cap;
    }
    return true;
}

void TrendRing::addGap(qint64 msecs)
{
    if (size_ > 0 && newest().isGap())
        return;
    add(TrendPoint::gap(msecs));
}

void TrendRing::clear()
{
    start_ = 0;
    size_ = 0;
}

const TrendPoint& TrendRing::at(int index) const
{
    return points_[static_cast<size_t>((start_ + index) % capacity())];
}

int TrendRing::firstAtOrAfter(qint64 msecs) const
{
    int low = 0;
    int high = size_;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (at(mid).msecs < msecs)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

std::vector<ChartSegment> decimate(const TrendRing& ring, qint64 from, qint64 to, int columns,
                                   const std::function<double(const TrendPoint&)>& value)
{
    std::vector<ChartSegment> segments;
    if (columns < 1 || to <= from)
        return segments;
    const double span = double(to - from);
    ChartSegment current;
    // The run of points in the current column: its extremes, emitted when the column ends.
    int column = -1;
    ChartPoint low{}, high{};
    bool haveRun = false;
    auto flushRun = [&] {
        if (!haveRun)
            return;
        if (low == high) {
            current.push_back(low);
        } else if (low.msecs <= high.msecs) {
            current.push_back(low);
            current.push_back(high);
        } else {
            current.push_back(high);
            current.push_back(low);
        }
        haveRun = false;
    };
    auto endSegment = [&] {
        flushRun();
        if (!current.empty())
            segments.push_back(std::move(current));
        current = ChartSegment();
    };

    for (int i = ring.firstAtOrAfter(from); i < ring.size(); ++i) {
        const TrendPoint& point = ring.at(i);
        if (point.msecs > to)
            break;
        const double v = point.isGap() ? std::nan("") : value(point);
        if (std::isnan(v)) {
            endSegment();
            continue;
        }
        const int c = std::min(columns - 1, int(double(point.msecs - from) / span * columns));
        if (c != column) {
            flushRun();
            column = c;
        }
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
    endSegment();
    return segments;
}

}  // namespace view
