#pragma once
// The measurement history behind the page "Verlauf": a bounded ring of points. Pure values,
// no widgets, so the page and the benchmark share it and tests run without a display; its
// reduction for a chart is in TrendDecimation.
//
// A gap (the transmitter unplugged, answers dropped) is a point of its own with no values;
// the reduction ends a segment there, so a chart draws a break instead of a line across.

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <vector>

namespace view {

struct TrendPoint {
    qint64 msecs = 0;         // since the epoch
    double conductivity = 0;  // compensated, nanosiemens per cm
    double temperature = 0;   // °C

    bool isGap() const { return std::isnan(conductivity); }
    static TrendPoint gap(qint64 msecs)
    {
        const double none = std::numeric_limits<double>::quiet_NaN();
        return {msecs, none, none};
    }
};

// A day at one answer a second, plus room for the gap markers of a day of unplugging.
inline constexpr int kTrendCapacity = 24 * 3600 + 3600;

// Bounded ring; the oldest point goes when a new one arrives on a full ring. Its memory
// grows with the points held, up to the capacity. Points are expected in time order; one
// older than the newest is dropped (a clock set back would otherwise fold the chart onto
// itself).
class TrendRing {
public:
    explicit TrendRing(int capacity = kTrendCapacity);

    // False when the point was dropped for being older than the newest.
    bool add(const TrendPoint& point);
    // Marks a break at `msecs`; a second gap in a row adds nothing.
    void addGap(qint64 msecs);
    void clear();

    int size() const { return size_; }
    int capacity() const { return capacity_; }
    bool isEmpty() const { return size_ == 0; }
    // 0 is the oldest point.
    const TrendPoint& at(int index) const;
    const TrendPoint& newest() const { return at(size_ - 1); }
    // The index of the first point at or after `msecs` (size() when there is none).
    int firstAtOrAfter(qint64 msecs) const;

private:
    int capacity_;
    std::vector<TrendPoint> points_;  // grows to capacity_, then the ring turns
    int start_ = 0;
    int size_ = 0;
};

}  // namespace view
