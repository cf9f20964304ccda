/*
 * Keeps points in a circular vector in time order: add() refuses a point older than the newest,
 * and firstAtOrAfter() relies on that order to search by halving.
 */
#include "view/TrendSeries.h"

#include <algorithm>

namespace view {

TrendRing::TrendRing(int capacity) : capacity_(std::max(1, capacity)) {}

bool TrendRing::add(const TrendPoint& point)
{
    if (size_ > 0 && point.msecs < newest().msecs)
        return false;
    const int cap = capacity();
    if (size_ < cap) {
        // Until the ring is first full, the oldest point is at 0 and the next place is size_.
        const auto next = static_cast<size_t>((start_ + size_) % cap);
        // After clear() the vector still holds its old points, so their slots are overwritten
        // before it grows again.
        if (next < points_.size())
            points_[next] = point;
        else
            points_.push_back(point);
        ++size_;
    } else {
        // With capacity 3 and start_ 0, the new point replaces slot 0 and start_ becomes 1; at(2)
        // then reads slot (1 + 2) % 3 = 0.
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
    // One past the last index, so size_ results when all points are older.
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

}  // namespace view
