#include "view/ChartTicks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace view {

std::vector<double> valueTicks(double min, double max, int most)
{
    std::vector<double> ticks;
    most = std::max(most, 2);
    if (!(max > min) || !std::isfinite(min) || !std::isfinite(max))
        return ticks;
    const auto fits = [&](double step) {
        return std::floor(max / step + 1e-9) - std::ceil(min / step - 1e-9) + 1 <= most;
    };
    // The smallest round step whose ticks fit, from a tenth of the even split upward.
    double step = 0;
    for (double decade = std::pow(10.0, std::floor(std::log10((max - min) / (most - 1))) - 1); step == 0;
         decade *= 10)
        for (double factor : {1.0, 2.0, 5.0})
            if (step == 0 && fits(factor * decade))
                step = factor * decade;
    // Counted in whole steps, so 0,1 + 0,2 never shows as 0,30000000000000004.
    const double first = std::ceil(min / step - 1e-9);
    for (double n = first; n * step <= max + step * 1e-9; ++n)
        ticks.push_back(n * step == 0 ? 0.0 : n * step);
    return ticks;
}

TimeTicks timeTicks(qint64 from, qint64 to, int most, qint64 utcOffsetMsecs)
{
    // Steps that divide a minute, an hour or a day, so ticks fall on times an operator reads
    // at a glance.
    static constexpr std::array<qint64, 18> steps{
        1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 14400, 21600, 43200};
    TimeTicks ticks;
    if (to <= from)
        return ticks;
    most = std::max(most, 1);
    qint64 step = steps.back() * 1000;
    for (qint64 seconds : steps)
        if ((to - from) / (seconds * 1000) + 1 <= most) {
            step = seconds * 1000;
            break;
        }
    ticks.withSeconds = step < 60000;
    const qint64 local = from + utcOffsetMsecs;
    qint64 first = local / step * step;
    if (first < local)
        first += step;
    for (qint64 t = first - utcOffsetMsecs; t <= to; t += step)
        ticks.msecs.push_back(t);
    return ticks;
}

}  // namespace view
