#pragma once
// Where a chart puts its ticks: on round values (1, 2 or 5 times a power of ten) and on
// round local times (whole seconds, minutes or hours that divide the day), as many as fit.
// Pure arithmetic, so the trend chart and its tests share it without a display.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace view {

// Ticks for [min, max], ascending, at most `most` of them (at least 2 are asked for).
std::vector<double> valueTicks(double min, double max, int most);

struct TimeTicks {
    std::vector<qint64> msecs;  // ascending, each within [from, to]
    bool withSeconds = false;   // steps under a minute are written with seconds
};

// Ticks for [from, to] (ms since the epoch) on round times of the local clock, whose
// offset from UTC is `utcOffsetMsecs`, at most `most` of them.
TimeTicks timeTicks(qint64 from, qint64 to, int most, qint64 utcOffsetMsecs);

}  // namespace view
