#pragma once
// How every benchmark reports a measure: the median of repeated rounds with their spread,
// beside its goal, so a figure can be compared with the same figure run again.

#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

struct Figure {
    double median = 0;
    double p95 = 0;  // 95th percentile
    double low = 0;
    double high = 0;
    size_t rounds = 0;
};

inline Figure figureOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, static_cast<size_t>(share * double(values.size())))];
    };
    return {at(0.5), at(0.95), values.front(), values.back(), values.size()};
}

// "0.081 ms (0.074..0.102, 15 rounds)"; values in seconds, shown in `unit` ("ms", "us").
inline QString withSpread(const Figure& f, const char* unit, int decimals = 3)
{
    const double scale = QByteArray(unit) == "us" ? 1e6 : QByteArray(unit) == "ms" ? 1e3 : 1.0;
    const auto text = [&](double v) { return QString::number(v * scale, 'f', decimals); };
    return QStringLiteral("%1 %2 (%3..%4, %5 rounds)")
        .arg(text(f.median), QString::fromLatin1(unit), text(f.low), text(f.high))
        .arg(f.rounds);
}

inline void printLine(const QString& measure, const QString& figure, const QString& goal,
                      const char* verdict)
{
    std::printf("| %-56s | %-42s | %-22s | %-4s |\n", qPrintable(measure), qPrintable(figure),
                qPrintable(goal), verdict);
    std::fflush(stdout);
}

// One line of the table: the measure, the figure and the goal, and whether it is met.
inline void printRow(const QString& measure, const QString& figure, const QString& goal, bool met)
{
    printLine(measure, figure, goal, met ? "ok" : "MISS");
}

inline void printHeader()
{
    printLine(QStringLiteral("measure"), QStringLiteral("median (min..max, rounds)"),
              QStringLiteral("goal"), "");
}
