// The history behind the page "Verlauf": the bounded ring, the reduction to pixel columns
// (from scratch and kept up to date point by point), and the CSV rows and their recorder,
// read back as a spreadsheet would.

#include "FullDisk.h"
#include "VanishingFolder.h"
#include "text/NumberFormat.h"
#include "view/ChartTicks.h"
#include "view/TrendCsv.h"
#include "view/TrendDecimation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

using view::ChartSegment;
using view::ColumnGrid;
using view::TrendPoint;
using view::TrendRing;

namespace {

// A series as written in a table: one value per second from t=0; NaN is an unplug.
TrendRing ringOf(const QList<double>& values)
{
    // The index doubles as the time in seconds, which lets the tests get from a drawn point back
    // to its value by dividing by 1000. The temperature is a constant 25, as these tests look at
    // the conductivity.
    TrendRing ring;
    for (int i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i]))
            ring.addGap(i * 1000);
        else
            ring.add({i * 1000, values[i], 25});
    }
    return ring;
}

// T comes first so that a caller can name it and leave the function's type to be deduced. Results
// are converted to T, so a lambda returning int still fills a list of doubles.
template <typename T = double, typename F>
QList<T> series(int count, F f)
{
    QList<T> values;
    for (int i = 0; i < count; ++i)
        values << T(f(i));
    return values;
}

// every(800, 700, -20000) gives -20000, -19300 and so on; point 28 lies at -400 and point 29 at
// 300, so the series crosses zero between two points.
QList<qint64> every(int count, qint64 stepMs, qint64 start = 0)
{
    return series<qint64>(count, [=](int i) { return start + i * stepMs; });
}

// Accepts `budget` bytes, then fails every write, as a full disk or a pulled stick does.
class FailingDevice : public QBuffer {
public:
    // The bytes land in the caller's array, which must outlive the device. The device opens
    // itself, so it can be handed straight to a recorder.
    FailingDevice(QByteArray* sink, qint64 budget) : QBuffer(sink), budget_(budget)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    // A write goes through whole or not at all, and a refused one costs no budget. A shorter write
    // may therefore succeed after a longer one has failed, which the last test depends on.
    qint64 writeData(const char* data, qint64 length) override
    {
        if (length > budget_) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        budget_ -= length;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 budget_;
};

}  // namespace

// The tests follow the data from the ring through the reduction and the axis ticks to the CSV rows
// and their recorder. Table-driven ones take their rows from the `_data` slot of the same name.
class TestTrend : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots, so the number format is in place before a CSV
    // field or a tick is turned into text.
    void initTestCase() { numfmt::installProcessNumberFormat(); }

    void ringKeepsTheNewestDay()
    {
        TrendRing ring;
        // One point per second makes 86400 a day, the least the ring has to hold.
        QVERIFY(ring.capacity() >= 24 * 3600);
        // Going 500 past the capacity pushes out the points 0 to 499, so the oldest one left
        // carries the value 500, which is `total` less the capacity.
        const int total = ring.capacity() + 500;
        for (int i = 0; i < total; ++i)
            ring.add({qint64(i) * 1000, double(i), 20});
        QCOMPARE(ring.size(), ring.capacity());
        QCOMPARE(ring.at(0).conductivity, double(total - ring.capacity()));
        QCOMPARE(ring.newest().conductivity, double(total - 1));
        // Positions count from the oldest point kept, not from the first ever added, so the tenth
        // point from the end is found at size - 10 although the ring has turned.
        QCOMPARE(ring.firstAtOrAfter(qint64(total - 10) * 1000), ring.size() - 10);
        // A point from before the newest (a clock set back) does not fold the history.
        QVERIFY(!ring.add({0, 1, 1}));
        QCOMPARE(ring.newest().conductivity, double(total - 1));
        // Two gaps in a row become one, and it keeps the time of the first. The ring is full
        // already, so the gap replaces the oldest point and the size stays the same.
        ring.addGap(qint64(total) * 1000);
        ring.addGap(qint64(total + 1) * 1000);
        QCOMPARE(ring.size(), ring.capacity());
        QVERIFY(ring.newest().isGap());
        QCOMPARE(ring.newest().msecs, qint64(total) * 1000);
    }

    // A ring emptied before it was ever full, or after it had turned, keeps its order.
    void ringRefilledAfterClear_data()
    {
        // With 5 places, 3 points leave the ring partly filled, while 7 have wrapped around and
        // moved its start by two. Clearing has to work from either state.
        QTest::addColumn<int>("before");  // points before the clear, on a ring of 5
        QTest::newRow("never full") << 3;
        QTest::newRow("turned") << 7;
    }

    void ringRefilledAfterClear()
    {
        QFETCH(int, before);
        TrendRing ring(5);
        // The value -1 does not occur in the second filling, so a point that survived the clear
        // would show up in the list below.
        for (int i = 0; i < before; ++i)
            ring.add({qint64(i) * 1000, -1.0, 20});
        ring.clear();
        QVERIFY(ring.isEmpty());
        // Eight points go into five places: 0, 1 and 2 are pushed out again and 3 to 7 remain,
        // oldest first.
        for (int i = 0; i < 8; ++i)
            ring.add({qint64(100 + i) * 1000, double(i), 20});
        QCOMPARE(ring.size(), 5);
        QList<double> kept;
        for (int i = 0; i < ring.size(); ++i)
            kept << ring.at(i).conductivity;
        QCOMPARE(kept, (QList<double>{3, 4, 5, 6, 7}));
    }

    void decimation_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("segments");

        const double gap = std::nan("");
        QTest::newRow("flat hour") << series(3600, [](int) { return 5.0; }) << 400 << 1;
        // One deviating second among 3600, with twelve points to a column: taking every n-th point
        // or an average would lose it, keeping the extremes does not.
        QTest::newRow("one spike up") << series(3600, [](int i) { return i == 1234 ? 900.0 : 10.0; })
                                      << 300 << 1;
        QTest::newRow("one spike down") << series(86400, [](int i) { return i == 777 ? -3.0 : 10.0; })
                                        << 1000 << 1;
        QTest::newRow("ramp") << series(7200, [](int i) { return i * 0.5; }) << 500 << 1;
        // Repeatable noise: the remainder steps through all 101 values before it starts again, so
        // the series covers -50 to 50 in a scattered order and a failure can be reproduced.
        QTest::newRow("noise") << series(5000, [](int i) { return (i * 7919 % 101) - 50.0; })
                               << 250 << 1;
        // One pause of a hundred seconds and one of a single second. Both have to split the curve,
        // which makes three segments.
        QTest::newRow("unplugged twice")
            << series(3000, [&](int i) {
                   return (i >= 1000 && i < 1100) || (i >= 2000 && i < 2001) ? gap : 20.0 + i % 3;
               })
            << 200 << 3;
        // Most columns stay empty here, and no points may be invented to fill them.
        QTest::newRow("fewer points than columns") << series(10, [](int i) { return i; }) << 800 << 1;
    }

    void decimation()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, columns);
        QFETCH(int, segments);
        const TrendRing ring = ringOf(values);
        const qint64 to = qint64(values.size() - 1) * 1000;
        // The grid depends on the length of the window and the number of columns, not on where the
        // window starts.
        const ColumnGrid grid = ColumnGrid::forWindow(to, columns);
        // The member pointer selects the quantity to reduce, so the same code serves conductivity
        // and temperature.
        const auto result = view::decimate(ring, 0, to, grid, &TrendPoint::conductivity);
        QCOMPARE(int(result.size()), segments);

        // Bounded: two points per column and run, whatever the number of points; the window
        // touches one column more than it holds, its ends falling inside them.
        qsizetype drawn = 0;
        for (const ChartSegment& s : result)
            drawn += qsizetype(s.size());
        // For the flat hour this allows 2 * 401 + 2 = 804 points out of 3600. The extra two per
        // segment cover a column shared by the end of one run and the start of the next.
        QVERIFY2(drawn <= 2 * (columns + 1) + 2 * segments, qPrintable(QString::number(drawn)));

        // Every column keeps its extremes: the smallest and largest value of the points
        // that fall into it appear among the drawn points of that column.
        for (int c = 0; c <= columns; ++c) {
            // Starting from the infinities gives a column without points the same result on both
            // sides, so empty columns pass without a special case.
            double low = INFINITY, high = -INFINITY, drawnLow = INFINITY, drawnHigh = -INFINITY;
            for (int i = 0; i < values.size(); ++i) {
                // The expected extremes are worked out from the raw table, independently of the
                // code under test; all it borrows is the grid's mapping from time to column.
                if (std::isnan(values[i]) || grid.columnOf(i * 1000) != c)
                    continue;
                low = std::min(low, values[i]);
                high = std::max(high, values[i]);
            }
            for (const ChartSegment& s : result)
                for (const view::ChartPoint& p : s)
                    if (grid.columnOf(p.msecs) == c) {
                        drawnLow = std::min(drawnLow, p.value);
                        drawnHigh = std::max(drawnHigh, p.value);
                    }
            QCOMPARE(drawnLow, low);
            QCOMPARE(drawnHigh, high);
        }

        // Time runs forward within each segment, and no segment crosses a gap.
        for (const ChartSegment& s : result) {
            // Equal times count as sorted, so two points of one column may share a moment but may
            // not run backwards.
            QVERIFY(std::is_sorted(s.begin(), s.end(),
                                   [](const auto& a, const auto& b) { return a.msecs < b.msecs; }));
            for (const view::ChartPoint& p : s)
                QVERIFY(!std::isnan(values[int(p.msecs / 1000)]));
            // A segment is taken to hold at least one point; an empty one would make front()
            // invalid.
            const int first = int(s.front().msecs / 1000), last = int(s.back().msecs / 1000);
            // All original values between the two ends are checked, not just the drawn ones,
            // because a line drawn across a gap shows no missing point by itself.
            for (int i = first; i <= last; ++i)
                QVERIFY2(!std::isnan(values[i]), "a segment spans an unplug");
        }
    }

    void decimationOfAWindow()
    {
        // Only the points inside the window are drawn.
        const TrendRing ring = ringOf(series(600, [](int i) { return i; }));
        const auto conductivity = &TrendPoint::conductivity;
        // Both ends belong to the window, so the points at 300 s and 360 s are in it. With 60 ms
        // to a column and a point each second, no two points share a column and nothing is merged.
        const auto result = view::decimate(ring, 300000, 360000, ColumnGrid::forWindow(60000, 1000), conductivity);
        QCOMPARE(int(result.size()), 1);
        QCOMPARE(result.front().front().value, 300.0);
        QCOMPARE(result.front().back().value, 360.0);
        // The series ends at 599 s. A window behind it gives no segments at all rather than one
        // empty segment.
        QVERIFY(view::decimate(ring, 700000, 800000, ColumnGrid::forWindow(100000, 100), conductivity).empty());
    }

    // A chart that follows the newest point keeps its reduction up to date point by point;
    // after every arrival it must be exactly what a full recompute gives, whether the point
    // joins the newest column, opens the next one, pushes the oldest out of the window or
    // the ring, or the span or the plot width moves every column.
    void followingEqualsAFullRecompute_data()
    {
        QTest::addColumn<QList<qint64>>("times");   // ms
        QTest::addColumn<QList<double>>("values");  // NaN: an unplug
        QTest::addColumn<int>("capacity");          // of the ring
        QTest::addColumn<int>("span");              // s
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("switchAt");          // the point from which span2 and columns2 hold
        QTest::addColumn<int>("span2");
        QTest::addColumn<int>("columns2");

        const double gap = std::nan("");
        // Unless a row sets its own capacity, the ring is far larger than the series, so points
        // leave the window but not the ring.
        const int day = view::kTrendCapacity;
        auto noise = [](int i) { return (i * 7919 % 101) - 50.0; };
        // -1 for `switchAt` keeps the first span and width for the whole run; the two zeros after
        // it are then unused.
        QTest::newRow("flat") << every(900, 1000) << series(900, [](int) { return 5.0; }) << day
                              << 300 << 50 << -1 << 0 << 0;
        QTest::newRow("one spike") << every(900, 1000)
                                   << series(900, [](int i) { return i == 333 ? 900.0 : 10.0; })
                                   << day << 300 << 40 << -1 << 0 << 0;
        // With falling values the largest one leaves the window first, so the oldest column has to
        // find a new maximum again and again.
        QTest::newRow("ramp down") << every(1000, 1000) << series(1000, [](int i) { return 1000 - i * 0.5; })
                                   << day << 120 << 7 << -1 << 0 << 0;
        // Two longer pauses and one of a single point. Each enters at the new end, travels through
        // the window and leaves at the old end, where its break has to disappear too.
        QTest::newRow("gaps from an unplug")
            << every(900, 1000)
            << series(900, [&](int i) {
                   return (i >= 200 && i < 260) || i == 500 || (i >= 700 && i < 703) ? gap : 20.0 + i % 3;
               })
            << day << 200 << 30 << -1 << 0 << 0;
        // 700 ms apart on columns of 1334 ms, across the epoch: one or two points a column.
        QTest::newRow("points across column boundaries")
            << every(800, 700, -20000) << series(800, noise) << day << 60 << 45 << -1 << 0 << 0;
        // 3600 s over 25 columns is 144 s a column, so most arrivals just join the newest column
        // and change its extremes now and then.
        QTest::newRow("many points a column") << every(5000, 1000) << series(5000, noise) << day
                                              << 3600 << 25 << -1 << 0 << 0;
        // The integer division gives the times 0, 0, 0, 1000, 1000, 1000 and so on. The ring takes
        // points of equal time, and the reduction must not lose or reorder them.
        QTest::newRow("three at the same time") << series<qint64>(600, [](int i) { return qint64(i / 3) * 1000; })
                                                << series(600, noise) << day << 100 << 40 << -1 << 0 << 0;
        // From point 500 on, a column shrinks from 6000 ms to 1200 ms, so none of the kept columns
        // can be used any further.
        QTest::newRow("span shrinks") << every(800, 1000) << series(800, noise) << day << 300 << 50
                                      << 500 << 60 << 50;
        // The window widens from 60 s to 300 s at point 500, so points that had already dropped
        // out of the reduction have to be fetched back from the ring.
        QTest::newRow("span grows") << every(800, 1000) << series(800, noise) << day << 60 << 50
                                    << 500 << 300 << 50;
        // The span stays at 300 s while 40 columns become 57, so a column goes from 7500 ms to a
        // little over 5263 ms and its borders move.
        QTest::newRow("width changes") << every(800, 1000) << series(800, noise) << day << 300 << 40
                                       << 450 << 300 << 57;
        // The ring holds 150 points and the window covers 300 s, so the oldest points are lost to
        // the ring while the window would still show them. The gap at 400 goes the same way.
        QTest::newRow("ring smaller than the window")
            << every(700, 1000) << series(700, [&](int i) { return i == 400 ? gap : noise(i); }) << 150
            << 300 << 40 << -1 << 0 << 0;
        // Point 299 lies at 299 s and point 300 at 1300 s. The window of 300 s then holds nothing
        // but the new point, so everything kept until then has to go at once.
        QTest::newRow("a long pause empties the window")
            << series<qint64>(600, [](int i) { return qint64(i) * 1000 + (i >= 300 ? 1000000 : 0); })
            << series(600, noise) << day << 300 << 40 << -1 << 0 << 0;
    }

    void followingEqualsAFullRecompute()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<double>, values);
        QFETCH(int, capacity);
        QFETCH(int, span);
        QFETCH(int, columns);
        QFETCH(int, switchAt);
        QFETCH(int, span2);
        QFETCH(int, columns2);

        TrendRing ring(capacity);
        // Both reductions live through the whole loop and carry their state from one point to the
        // next; creating them anew inside it would test nothing but the full calculation.
        view::TrendDecimation conductivity(&TrendPoint::conductivity);
        view::TrendDecimation temperature(&TrendPoint::temperature);
        // Declared outside the loop because the check at the end needs the grid of the last point.
        ColumnGrid grid;
        for (int i = 0; i < times.size(); ++i) {
            if (std::isnan(values[i]))
                ring.addGap(times[i]);
            else
                ring.add({times[i], values[i], 20.0 + i % 7});
            const bool switched = switchAt >= 0 && i >= switchAt;
            // The switch happens between two arrivals, as when the operator picks another span or
            // resizes the window, so the next update has to notice that the grid has changed.
            const qint64 spanMs = qint64(switched ? span2 : span) * 1000;
            const int width = switched ? columns2 : columns;
            grid = ColumnGrid::forWindow(spanMs, width);
            // The newest entry may be a gap, and the window then ends at the time of the gap.
            const qint64 to = ring.newest().msecs;
            conductivity.update(ring, to - spanMs, to, grid);
            temperature.update(ring, to - spanMs, to, grid);

            const auto full = view::decimate(ring, to - spanMs, to, grid, &TrendPoint::conductivity);
            // The segments are compared exactly, with no tolerance: both ways pick values out of
            // the same ring, so rounding is no excuse for a difference.
            if (conductivity.segments() != full)
                QFAIL(qPrintable(QStringLiteral("the conductivity differs after point %1").arg(i)));
            if (temperature.segments() != view::decimate(ring, to - spanMs, to, grid, &TrendPoint::temperature))
                QFAIL(qPrintable(QStringLiteral("the temperature differs after point %1").arg(i)));

            // Bounded as the full reduction is: two points per column and run.
            const auto& kept = conductivity.points();
            const auto breaks = std::count_if(kept.begin(), kept.end(),
                                              [](const view::ChartPoint& p) { return std::isnan(p.value); });
            // For 50 columns without a break this allows 102 points. The breaks are subtracted on
            // the left, since they are markers and not drawn.
            QVERIFY(qsizetype(kept.size()) - breaks <= 2 * (width + 1) + 2 * breaks);
        }
        // The table reaches what it is about: the curve runs into the newest column.
        const auto last = conductivity.segments();
        // A table whose curve ended early could agree with the full reduction on an empty or
        // outdated result; this keeps the rows meaningful.
        QVERIFY(!last.empty());
        QCOMPARE(grid.columnOf(last.back().back().msecs), grid.columnOf(ring.newest().msecs));
    }

    // Ticks fall on round values and round local times, as many as fit, and every tick
    // lies within the axis.
    void valueTicks_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("most");
        QTest::addColumn<QList<double>>("ticks");
        // Steps of 1000 put a tick on both ends and need exactly the six places available.
        QTest::newRow("range 5000, six fit") << 0.0 << 5000.0 << 6 << QList<double>{0, 1000, 2000, 3000, 4000, 5000};
        // Steps of 1000 would make six ticks, so the step becomes 2000. The end of the axis, 5000,
        // is no multiple of it and gets no tick.
        QTest::newRow("range 5000, three fit") << 0.0 << 5000.0 << 3 << QList<double>{0, 2000, 4000};
        QTest::newRow("temperature 21..25") << 21.0 << 25.0 << 9 << QList<double>{21, 21.5, 22, 22.5, 23, 23.5, 24, 24.5, 25};
        // Neither end is round, so the ticks start at the first multiple of 0.5 inside the axis
        // instead of at its minimum.
        QTest::newRow("odd ends") << 23.3 << 24.9 << 4 << QList<double>{23.5, 24, 24.5};
        // In binary 3 * 0.1 comes out slightly above 0.3, so the last tick would be lost if the
        // end were compared without a tolerance.
        QTest::newRow("tenths stay tenths") << 0.0 << 0.3 << 4 << QList<double>{0, 0.1, 0.2, 0.3};
        QTest::newRow("below zero") << -3.0 << 2.0 << 6 << QList<double>{-3, -2, -1, 0, 1, 2};
        // An axis without length, or with an end that is no number, has no sensible step; the
        // answer is an empty list.
        QTest::newRow("empty axis") << 5.0 << 5.0 << 5 << QList<double>{};
        QTest::newRow("no number") << 0.0 << qQNaN() << 5 << QList<double>{};
    }

    void valueTicks()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, most);
        QFETCH(QList<double>, ticks);
        const std::vector<double> got = view::valueTicks(min, max, most);
        // Ticks are compared as the text a reader would see, so a rounding error in the last
        // binary digit does not fail a row.
        QStringList shown;
        for (double v : got)
            shown << numfmt::formatGeneral(v);
        QStringList expected;
        for (double v : ticks)
            expected << numfmt::formatGeneral(v);
        QCOMPARE(shown, expected);
        QVERIFY(int(got.size()) <= std::max(most, 2));
    }

    void timeTicks_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("offsetHours");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<bool>("withSeconds");
        // The window runs to 18:20:08. Half minutes would need ten ticks where six fit, so whole
        // minutes are used and the labels can do without seconds.
        QTest::newRow("5 min from an odd second") << "18:15:08" << 300 << 6 << 0
            << QStringList{"18:16:00", "18:17:00", "18:18:00", "18:19:00", "18:20:00"} << false;
        // Eleven places are enough for the ten half minutes, and the labels now need seconds to
        // tell 18:15:30 from 18:16:00.
        QTest::newRow("5 min, room for 11") << "18:15:08" << 300 << 11 << 0
            << QStringList{"18:15:30", "18:16:00", "18:16:30", "18:17:00", "18:17:30", "18:18:00",
                           "18:18:30", "18:19:00", "18:19:30", "18:20:00"} << true;
        // Round hours are meant in local time: these six-hour ticks lie at 11, 17, 23 and 5
        // o'clock UTC, so dividing the UTC time alone would put them elsewhere.
        QTest::newRow("24 h in local time") << "10:07:00" << 86400 << 5 << 1
            << QStringList{"12:00:00", "18:00:00", "00:00:00", "06:00:00"} << false;
        // Half hours would give 10:00 and 10:30 here, yet one tick is expected: an hour that
        // starts on a half hour touches three of them (3600 / 1800 + 1), which is more than the
        // two allowed.
        QTest::newRow("1 h, crowded") << "09:59:59" << 3600 << 2 << 0
            << QStringList{"10:00:00"} << false;
    }

    void timeTicks()
    {
        QFETCH(QString, from);
        QFETCH(int, seconds);
        QFETCH(int, most);
        QFETCH(int, offsetHours);
        QFETCH(QStringList, ticks);
        QFETCH(bool, withSeconds);
        // `from` is local time at UTC+offsetHours on the 4th of May.
        const QTimeZone zone(offsetHours * 3600);
        const QDateTime start(QDate(2026, 5, 4), QTime::fromString(from, "HH:mm:ss"), zone);
        const qint64 fromMs = start.toMSecsSinceEpoch();
        const view::TimeTicks got = view::timeTicks(fromMs, fromMs + seconds * 1000LL, most, offsetHours * 3600000LL);
        QStringList shown;
        for (qint64 t : got.msecs)
            shown << QDateTime::fromMSecsSinceEpoch(t, zone).toString("HH:mm:ss");
        QCOMPARE(shown, ticks);
        QCOMPARE(got.withSeconds, withSeconds);
    }

    void csvRows_data()
    {
        QTest::addColumn<int>("rangeIndex");
        QTest::addColumn<int>("cellFactor");
        QTest::addColumn<bool>("namesCell");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<quint32>("uncompensated");
        QTest::addColumn<quint32>("compensated");
        QTest::addColumn<quint32>("resistance");
        QTest::addColumn<QStringList>("fields");  // after the time

        // Conductivity comes in nS, so 45678912 is 45,678912 mS, and resistance comes in tenths,
        // so 219 is 21,9. The comma is the decimal sign, which is why fields are parted by
        // semicolons.
        QTest::newRow("mS, warm") << 1 << 1 << true << 23.5 << 45678912u << 44000000u << 219u
                                  << QStringList{"23,5", "45,678912", "44", "21,9", "100mS", "1"};
        // A cell factor of 10 stands for the constant 0,1: conductivity is divided by it, 12345670
        // nS giving 1234,567 µS, and resistance multiplied, 810 ohms giving 8100.
        QTest::newRow("µS, ZK 01, frost")
            << 6 << 10 << true << -4.25 << 12345670u << 12000000u << 8100u
            << QStringList{"-4,25", "1234,567", "1200", "8100", "2.000µS", "0,1"};
        QTest::newRow("nS, ZK 001") << 16 << 100 << true << 0.0 << 50000u << 48000u << 1000000u
                                    << QStringList{"0", "500", "480", "10000000", "1.000nS", "0,01"};
        // The last field stays empty when the values name no cell constant, but it is still there,
        // so the columns keep their places.
        QTest::newRow("names no cell constant")
            << 10 << 1 << false << 99.9 << 1000u << 2000u << 1u
            << QStringList{"99,9", "1", "2", "0,1", "100µS", ""};
        // An unknown range falls back to plain nS, with the unit standing in the place of the
        // range's name, instead of dropping the row.
        QTest::newRow("range outside the table") << 42 << 1 << true << 20.0 << 7u << 8u << 10u
                                                 << QStringList{"20", "7", "8", "1", "nS", "1"};
    }

    void csvRows()
    {
        QFETCH(int, rangeIndex);
        QFETCH(int, cellFactor);
        QFETCH(bool, namesCell);
        QFETCH(double, temperature);
        QFETCH(quint32, uncompensated);
        QFETCH(quint32, compensated);
        QFETCH(quint32, resistance);
        QFETCH(QStringList, fields);
        protocol::LiveValues values;
        values.rangeIndex = rangeIndex;
        values.cellFactor = cellFactor;
        values.namesCellConstant = namesCell;
        values.temperature = temperature;
        values.conductivityUncompensated = uncompensated;
        values.conductivityCompensated = compensated;
        values.resistance = resistance;
        // 07:05 at UTC+1 is 06:05 UTC, so a machine seven hours or more west of UTC writes the
        // 8th; the pattern below therefore accepts either day.
        const QDateTime time(QDate(2026, 3, 9), QTime(7, 5, 3, 42), QTimeZone(3600));
        const QStringList read = view::parseCsvLine(view::csvRow(time, values));
        QCOMPARE(read.size(), view::parseCsvLine(view::csvHeader()).size());
        // Local time with its offset: whatever the machine's zone, it names the instant.
        QVERIFY2(QRegularExpression(QStringLiteral("^2026-03-(08|09)T\\d\\d:\\d5:03\\.042[+-]\\d\\d:\\d\\d$"))
                     .match(read.first()).hasMatch(),
                 qPrintable(read.first()));
        // QDateTime compares instants, so the two are equal although the text may carry another
        // offset than `time` does.
        QCOMPARE(QDateTime::fromString(read.first(), Qt::ISODateWithMs), time);
        QCOMPARE(read.mid(1), fields);
    }

    void recordingWritesAHeaderAndFlushesEveryRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("verlauf.csv");
        QString error;
        auto recorder = view::CsvRecorder::create(path, &error);
        QVERIFY2(recorder, qPrintable(error));
        protocol::LiveValues values;
        // Range 9 shows µS, so the 150000 nS set below have to appear as 150 in the fourth field,
        // after the time, the temperature and the uncompensated value.
        values.rangeIndex = 9;
        values.temperature = 21.5;
        values.conductivityCompensated = 150000;
        QVERIFY(recorder->writeLine(view::csvRow(QDateTime::currentDateTime(), values)));
        // Read while the recorder is still open: the row is on disk already.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // These three bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
        // encoding; without it "°C" and "µS" may be shown garbled. They are cut off before the
        // lines are split.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], view::csvHeader());
        QVERIFY(lines[0].contains(QStringLiteral("°C")));
        QCOMPARE(view::parseCsvLine(lines[1])[3], QStringLiteral("150"));
        QCOMPARE(view::parseCsvLine(lines[1])[5], QStringLiteral("200µS"));
    }

    void recordingToAFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        // The path names an existing folder, which cannot be opened as a file for writing.
        QVERIFY(!view::CsvRecorder::create(dir.path(), &error));
        QVERIFY(!error.isEmpty());
        // A folder that is a file: no root privilege gets past it.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Emptied so that the check below sees the reason of the second attempt and not what the
        // first one left.
        error.clear();
        QVERIFY(!view::CsvRecorder::create(dir.filePath("blocker/verlauf.csv"), &error));
        QVERIFY(!error.isEmpty());
    }

    // Recording onto a disk that fills up: the rows end whole, the last one is not cut, and
    // the reason is the system's.
    void aFullDiskEndsTheRecordingOnAWholeRow()
    {
        FullDisk disk;
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root");
        QString error;
        const QString path = disk.filePath(QStringLiteral("messung.csv"));
        // The recorder is created while there is still room, so the header is written and the
        // failure falls on a row.
        auto recorder = view::CsvRecorder::create(path, &error);
        QVERIFY2(recorder, qPrintable(error));
        disk.fill();
        const QDateTime start(QDate(2026, 5, 4), QTime(10, 0), QTimeZone(3600));
        protocol::LiveValues values{};
        int rows = 0;
        // Some room may be left in a block the file already owns, so a few rows can still succeed
        // after filling. `rows` counts the accepted ones, and the limit ends the loop if the disk
        // never refuses.
        while (rows < 100000 && recorder->writeLine(view::csvRow(start.addSecs(rows), values)))
            ++rows;
        QVERIFY(rows < 100000);
        QVERIFY2(recorder->error().contains(QStringLiteral("space"), Qt::CaseInsensitive), qPrintable(recorder->error()));
        // Closed before reading, so that anything the recorder might still write on its way out is
        // part of what is checked.
        recorder.reset();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.endsWith("\r\n"));
        const QStringList lines = QString::fromUtf8(content.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The header and the accepted rows, nothing else: the refused row must not have left a
        // fragment behind.
        QCOMPARE(lines.size(), 1 + rows);
        QCOMPARE(view::parseCsvLine(lines.last()).size(), view::parseCsvLine(lines.first()).size());
    }

    // The recording's folder is removed: the next row is refused with the system's reason
    // and the rows before it stay refused too; nothing goes on into a deleted file.
    void aVanishedFolderEndsTheRecording()
    {
#ifdef Q_OS_WIN
        QSKIP("an open file's folder cannot be removed on Windows");
#endif
        VanishingFolder folder;
        QVERIFY(folder.made());
        QString error;
        auto recorder = view::CsvRecorder::create(folder.filePath(QStringLiteral("m.csv")), &error);
        QVERIFY2(recorder, qPrintable(error));
        const QDateTime start(QDate(2026, 5, 4), QTime(10, 0), QTimeZone(3600));
        QVERIFY(recorder->writeLine(view::csvRow(start, protocol::LiveValues{})));
        // On Unix an open file can still be written after its name is gone, so a plain write would
        // succeed and the data would vanish on closing. The recorder has to notice the loss in
        // another way.
        QVERIFY(folder.remove());
        QVERIFY(!recorder->writeLine(view::csvRow(start.addSecs(1), protocol::LiveValues{})));
        QCOMPARE(recorder->error(), QStringLiteral("No such file or directory"));
        // A second attempt shows that the refusal lasts and is not a single report followed by
        // silent writing.
        QVERIFY(!recorder->writeLine(view::csvRow(start.addSecs(2), protocol::LiveValues{})));
    }

    void aFailedWriteKeepsTheEarlierRows()
    {
        // Declared before the recorder, whose device writes into it until it is destroyed.
        QByteArray written;
        const QString row = QStringLiteral("2026-01-01T00:00:00.000;20;1;1;1;200µS;1");
        // Counted in UTF-8 bytes, because "µ" takes two of them and the length of the string would
        // be too small.
        const qint64 rowBytes = (row + "\r\n").toUtf8().size();
        // Two rows fit and five bytes remain, too few for a third row but enough for the "x" tried
        // later with its line end, three bytes in all. That attempt can therefore be refused by
        // the recorder alone, not by the device.
        view::CsvRecorder recorder(std::make_unique<FailingDevice>(&written, 2 * rowBytes + 5));
        QVERIFY(recorder.writeLine(row));
        QVERIFY(recorder.writeLine(row));
        QVERIFY(!recorder.writeLine(row));
        QCOMPARE(recorder.error(), QStringLiteral("No space left on device"));
        // Once failed it stays failed: no half rows after a hole.
        QVERIFY(!recorder.writeLine(QStringLiteral("x")));
        QCOMPARE(written, (row + "\r\n" + row + "\r\n").toUtf8());
    }
};

// Nothing here opens a window, so a core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestTrend)
#include "tst_trend.moc"
