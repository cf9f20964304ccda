// The history behind the page "Verlauf": the bounded ring, the reduction to pixel columns,
// and the CSV rows and their recorder, read back as a spreadsheet would.

#include "app/NumberFormat.h"
#include "view/TrendCsv.h"
#include "view/TrendSeries.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

using view::ChartSegment;
using view::TrendPoint;
using view::TrendRing;

namespace {

double conductivityOf(const TrendPoint& p) { return p.conductivity; }

// A series as written in a table: one value per second from t=0; NaN is an unplug.
TrendRing ringOf(const QList<double>& values)
{
    TrendRing ring;
    for (int i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i]))
            ring.addGap(i * 1000);
        else
            ring.add({i * 1000, values[i], 25});
    }
    return ring;
}

QList<double> series(int count, const std::function<double(int)>& f)
{
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values << f(i);
    return values;
}

// Accepts `budget` bytes, then fails every write, as a full disk or a pulled stick does.
class FailingDevice : public QBuffer {
public:
    FailingDevice(QByteArray* sink, qint64 budget) : QBuffer(sink), budget_(budget)
    {
        open(QIODevice::WriteOnly);
    }

protected:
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

class TestTrend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { numfmt::installProcessNumberFormat(); }

    void ringKeepsTheNewestDay()
    {
        TrendRing ring;
        QVERIFY(ring.capacity() >= 24 * 3600);
        const int total = ring.capacity() + 500;
        for (int i = 0; i < total; ++i)
            ring.add({qint64(i) * 1000, double(i), 20});
        QCOMPARE(ring.size(), ring.capacity());
        QCOMPARE(ring.at(0).conductivity, double(total - ring.capacity()));
        QCOMPARE(ring.newest().conductivity, double(total - 1));
        QCOMPARE(ring.firstAtOrAfter(qint64(total - 10) * 1000), ring.size() - 10);
        // A point from before the newest (a clock set back) does not fold the history.
        QVERIFY(!ring.add({0, 1, 1}));
        QCOMPARE(ring.newest().conductivity, double(total - 1));
        ring.addGap(qint64(total) * 1000);
        ring.addGap(qint64(total + 1) * 1000);
        QCOMPARE(ring.size(), ring.capacity());
        QVERIFY(ring.newest().isGap());
        QCOMPARE(ring.newest().msecs, qint64(total) * 1000);
    }

    void decimation_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("segments");

        const double gap = std::nan("");
        QTest::newRow("flat hour") << series(3600, [](int) { return 5.0; }) << 400 << 1;
        QTest::newRow("one spike up") << series(3600, [](int i) { return i == 1234 ? 900.0 : 10.0; })
                                      << 300 << 1;
        QTest::newRow("one spike down") << series(86400, [](int i) { return i == 777 ? -3.0 : 10.0; })
                                        << 1000 << 1;
        QTest::newRow("ramp") << series(7200, [](int i) { return i * 0.5; }) << 500 << 1;
        QTest::newRow("noise") << series(5000, [](int i) { return (i * 7919 % 101) - 50.0; })
                               << 250 << 1;
        QTest::newRow("unplugged twice")
            << series(3000, [&](int i) {
                   return (i >= 1000 && i < 1100) || (i >= 2000 && i < 2001) ? gap : 20.0 + i % 3;
               })
            << 200 << 3;
        QTest::newRow("fewer points than columns") << series(10, [](int i) { return i; }) << 800 << 1;
    }

    void decimation()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, columns);
        QFETCH(int, segments);
        const TrendRing ring = ringOf(values);
        const qint64 to = qint64(values.size() - 1) * 1000;
        const auto result = view::decimate(ring, 0, to, columns, conductivityOf);
        QCOMPARE(int(result.size()), segments);

        // Bounded: two points per column and run, whatever the number of points.
        qsizetype drawn = 0;
        for (const ChartSegment& s : result)
            drawn += qsizetype(s.size());
        QVERIFY2(drawn <= 2 * columns + 2 * segments, qPrintable(QString::number(drawn)));

        // Every column keeps its extremes: the smallest and largest value of the points
        // that fall into it appear among the drawn points of that column.
        const double span = double(to);
        for (int c = 0; c < columns; ++c) {
            double low = INFINITY, high = -INFINITY, drawnLow = INFINITY, drawnHigh = -INFINITY;
            for (int i = 0; i < values.size(); ++i) {
                if (std::isnan(values[i]) || std::min(columns - 1, int(i * 1000 / span * columns)) != c)
                    continue;
                low = std::min(low, values[i]);
                high = std::max(high, values[i]);
            }
            for (const ChartSegment& s : result)
                for (const view::ChartPoint& p : s)
                    if (std::min(columns - 1, int(p.msecs / span * columns)) == c) {
                        drawnLow = std::min(drawnLow, p.value);
                        drawnHigh = std::max(drawnHigh, p.value);
                    }
            QCOMPARE(drawnLow, low);
            QCOMPARE(drawnHigh, high);
        }

        // Time runs forward within each segment, and no segment crosses a gap.
        for (const ChartSegment& s : result) {
            QVERIFY(std::is_sorted(s.begin(), s.end(),
                                   [](const auto& a, const auto& b) { return a.msecs < b.msecs; }));
            for (const view::ChartPoint& p : s)
                QVERIFY(!std::isnan(values[int(p.msecs / 1000)]));
            const int first = int(s.front().msecs / 1000), last = int(s.back().msecs / 1000);
            for (int i = first; i <= last; ++i)
                QVERIFY2(!std::isnan(values[i]), "a segment spans an unplug");
        }
    }

    void decimationOfAWindow()
    {
        // Only the points inside the window are drawn.
        const TrendRing ring = ringOf(series(600, [](int i) { return i; }));
        const auto result = view::decimate(ring, 300000, 360000, 1000, conductivityOf);
        QCOMPARE(int(result.size()), 1);
        QCOMPARE(result.front().front().value, 300.0);
        QCOMPARE(result.front().back().value, 360.0);
        QVERIFY(view::decimate(ring, 700000, 800000, 100, conductivityOf).empty());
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

        QTest::newRow("mS, warm") << 1 << 1 << true << 23.5 << 45678912u << 44000000u << 219u
                                  << QStringList{"23,5", "45,678912", "44", "21,9", "100mS", "1"};
        QTest::newRow("µS, ZK 01, frost")
            << 6 << 10 << true << -4.25 << 12345670u << 12000000u << 8100u
            << QStringList{"-4,25", "1234,567", "1200", "8100", "2.000µS", "0,1"};
        QTest::newRow("nS, ZK 001") << 16 << 100 << true << 0.0 << 50000u << 48000u << 1000000u
                                    << QStringList{"0", "500", "480", "10000000", "1.000nS", "0,01"};
        QTest::newRow("names no cell constant")
            << 10 << 1 << false << 99.9 << 1000u << 2000u << 1u
            << QStringList{"99,9", "1", "2", "0,1", "100µS", ""};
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
        const QDateTime time(QDate(2026, 3, 9), QTime(7, 5, 3, 42));
        const QStringList read = view::parseCsvLine(view::csvRow(time, values));
        QCOMPARE(read.size(), view::parseCsvLine(view::csvHeader()).size());
        QCOMPARE(read.first(), QStringLiteral("2026-03-09T07:05:03.042"));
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
        values.rangeIndex = 9;
        values.temperature = 21.5;
        values.conductivityCompensated = 150000;
        QVERIFY(recorder->writeLine(view::csvRow(QDateTime::currentDateTime(), values)));
        // Read while the recorder is still open: the row is on disk already.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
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
        QVERIFY(!view::CsvRecorder::create(dir.path(), &error));
        QVERIFY(!error.isEmpty());
        // A folder that is a file: no root privilege gets past it.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        error.clear();
        QVERIFY(!view::CsvRecorder::create(dir.filePath("blocker/verlauf.csv"), &error));
        QVERIFY(!error.isEmpty());
    }

    void aFailedWriteKeepsTheEarlierRows()
    {
        QByteArray written;
        const QString row = QStringLiteral("2026-01-01T00:00:00.000;20;1;1;1;200µS;1");
        const qint64 rowBytes = (row + "\r\n").toUtf8().size();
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

QTEST_GUILESS_MAIN(TestTrend)
#include "tst_trend.moc"
