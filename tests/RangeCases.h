#pragma once
// The cases of the measuring ranges and the relay's source that both the model's rule
// tests and the window's tests run: each range with what it brings, the forced cell
// constants, the relay on "Temperatur" and its limits when the source changes.

#include <QString>
#include <QTest>

namespace rangecases {

// Every range, from the state of a "µS" range of rule E (which has selected "ZK 001"):
// the range's values, the decimals and limits of the switch points (the red lower point's
// maximum, the upper points' minimum), the cell-constant buttons ("1"/"0" enabled; "r",
// "b" or "." for the caption colour) and the cell constant that results.
inline void addRangeRows()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("fullScale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("nanoSiemensPerUnit");
    QTest::addColumn<double>("redLowerMax");
    QTest::addColumn<double>("upperMin");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<int>("selectionFromZk001");

    const QString mS = QStringLiteral("mS");
    const QString uS = QStringLiteral("µS");
    const QString nS = QStringLiteral("nS");
    struct Row {
        const char* caption;
        QString unit;
        int fullScale, decimals, nsPerUnit;
        double redLowerMax, upperMin;
        const char* enabled;
        const char* colours;
        int selection;
    };
    const Row rows[] = {
        {"200mS", mS, 200, 1, 1000000, 199, 1, "100", "...", 0},
        {"100mS", mS, 100, 1, 1000000, 99, 1, "100", "...", 0},
        {"50mS", mS, 50, 2, 1000000, 49.9, 0.1, "100", "...", 0},
        {"20mS", mS, 20, 2, 1000000, 19.9, 0.1, "100", "...", 0},
        {"10mS", mS, 10, 2, 1000000, 9.9, 0.1, "100", "...", 0},
        {"5.000µS", uS, 5000, 0, 1000, 4990, 10, "100", "...", 0},
        {"2.000µS", uS, 2000, 0, 1000, 1990, 10, "100", "...", 0},
        {"1.000µS", uS, 1000, 0, 1000, 990, 10, "110", ".r.", 0},
        {"500µS", uS, 500, 1, 1000, 499, 1, "110", "r..", 0},
        {"200µS", uS, 200, 1, 1000, 199, 1, "110", "r..", 0},
        {"100µS", uS, 100, 1, 1000, 99, 1, "111", "r..", 2},
        {"50µS", uS, 50, 2, 1000, 49.9, 0.1, "011", "br.", 2},
        {"20µS", uS, 20, 2, 1000, 19.9, 0.1, "011", "br.", 2},
        {"10µS", uS, 10, 2, 1000, 9.9, 0.1, "011", "br.", 2},
        {"5.000nS", nS, 5000, 0, 1, 4990, 10, "001", "bb.", 2},
        {"2.000nS", nS, 2000, 0, 1, 1990, 10, "001", "bb.", 2},
        {"1.000nS", nS, 1000, 0, 1, 990, 10, "001", "bb.", 2},
        {"500nS", nS, 500, 0, 1, 490, 10, "001", "bb.", 2},
        {"200nS", nS, 200, 0, 1, 190, 10, "001", "bb.", 2},
        {"100nS", nS, 100, 0, 1, 90, 10, "001", "bb.", 2},
    };
    int index = 0;
    for (const Row& r : rows) {
        QTest::addRow("%d %s", index, r.caption)
            << index << QString::fromUtf8(r.caption) << r.unit << r.fullScale << r.decimals
            << r.nsPerUnit << r.redLowerMax << r.upperMin << QString::fromLatin1(r.enabled)
            << QString::fromLatin1(r.colours) << r.selection;
        ++index;
    }
}

// A cell constant chosen under the "100µS" range, which allows all three, then a range.
inline void addForcedCellConstantRows()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("expected");
    QTest::newRow("ZK 1, 50µS: moves to ZK 001") << 0 << 11 << 2;
    QTest::newRow("ZK 01, 50µS: kept") << 1 << 11 << 1;
    QTest::newRow("ZK 001, 1.000µS: ZK 1") << 2 << 7 << 0;
    QTest::newRow("ZK 01, 1.000µS: kept") << 1 << 7 << 1;
    QTest::newRow("ZK 01, 200µS: kept") << 1 << 9 << 1;
    QTest::newRow("ZK 001, 500µS: ZK 1") << 2 << 8 << 0;
    QTest::newRow("ZK 001, 100µS: kept") << 2 << 10 << 2;
    QTest::newRow("ZK 01, 200mS: ZK 1") << 1 << 0 << 0;
    QTest::newRow("ZK 01, 2.000µS: ZK 1") << 1 << 6 << 0;
    QTest::newRow("ZK 1, 100nS: ZK 001") << 0 << 19 << 2;
}

// The relay's points on "Temperatur" under a range, from the defaults 4500..5000.
inline void addRelayTemperatureRows()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // The defaults 4500..5000, clamped by the range, then by the temperature limits and
    // rule (above 100 becomes 90) with the partner pushed one minimum span below.
    QTest::newRow("200mS") << 0 << 89.0 << 90.0;
    QTest::newRow("5.000µS") << 5 << 80.0 << 90.0;
    // 9,9..10 µS in whole degrees: the lower point rounds to 10, and its push stops
    // at the upper point's limit, 10, which the source's limits then widen.
    QTest::newRow("10µS") << 13 << 10.0 << 10.0;
    QTest::newRow("100nS") << 19 << 90.0 << 100.0;
}

// The relay's points picked onto "Temperatur" from "LF": clamped at once, and a typed
// upper point stops at the new limit 100.
inline void addRelaySourceRuleRows()
{
    QTest::addColumn<double>("lowerStart");
    QTest::addColumn<double>("upperStart");
    QTest::addColumn<QString>("typedUpper");  // after picking "Temperatur"; "" types nothing
    QTest::addColumn<double>("lowerEnd");
    QTest::addColumn<double>("upperEnd");
    QTest::newRow("LF 4500..5000 to Temperatur") << 4500.0 << 5000.0 << "" << 80.0 << 90.0;
    QTest::newRow("LF 20..60 to Temperatur") << 20.0 << 60.0 << "" << 20.0 << 60.0;
    QTest::newRow("LF 20..100 to Temperatur") << 20.0 << 100.0 << "" << 20.0 << 100.0;
    QTest::newRow("upper 150 typed on Temperatur stops at 100") << 20.0 << 60.0 << "150" << 20.0 << 100.0;
}

// A row of addRangeRows(), fetched by the test that runs the table.
struct RangeRow {
    int index;
    QString caption;
    QString unit;
    int fullScale;
    int decimals;
    int nanoSiemensPerUnit;
    double redLowerMax;
    double upperMin;
    QString enabled;
    QString colours;
    int selectionFromZk001;
};

inline RangeRow fetchRangeRow()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    QFETCH(int, fullScale);
    QFETCH(int, decimals);
    QFETCH(int, nanoSiemensPerUnit);
    QFETCH(double, redLowerMax);
    QFETCH(double, upperMin);
    QFETCH(QString, enabled);
    QFETCH(QString, colours);
    QFETCH(int, selectionFromZk001);
    return {index,       caption,  unit,    fullScale, decimals, nanoSiemensPerUnit,
            redLowerMax, upperMin, enabled, colours,   selectionFromZk001};
}

// The relay's points take the decimals and limits of the source picked, in every range:
// pulses set up on "Temperatur" and switched to "LF" reach the full scale.
inline void addRelayLimitRows()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("picked");  // the source picked; the other one comes first
    QTest::addColumn<double>("lowerStart");  // switch points only
    QTest::addColumn<double>("upperStart");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("maximum");  // of the upper point
    QTest::addColumn<double>("lowerEnd");
    QTest::addColumn<double>("upperEnd");
    QTest::newRow("pulses, Temperatur to LF") << 5 << 1 << 0 << 0.0 << 0.0 << 0 << 5000.0 << 0.0 << 5000.0;
    QTest::newRow("pulses, LF to Temperatur") << 5 << 1 << 1 << 0.0 << 0.0 << 0 << 100.0 << 0.0 << 100.0;
    QTest::newRow("pulses in 10µS, Temperatur to LF") << 13 << 1 << 0 << 0.0 << 0.0 << 2 << 10.0 << 0.0 << 10.0;
    QTest::newRow("switch points in 10µS, Temperatur to LF") << 13 << 0 << 0 << 20.0 << 50.0 << 2 << 10.0 << 9.9 << 10.0;
    QTest::newRow("switch points in 10µS, LF to Temperatur") << 13 << 0 << 1 << 2.4 << 7.25 << 0 << 100.0 << 2.0 << 7.0;
}

// A row of addRelayLimitRows(), fetched by the test that runs the table.
struct RelayLimitRow {
    int range;
    int function;
    int picked;
    double lowerStart;
    double upperStart;
    int decimals;
    double maximum;
    double lowerEnd;
    double upperEnd;
};

inline RelayLimitRow fetchRelayLimitRow()
{
    QFETCH(int, range);
    QFETCH(int, function);
    QFETCH(int, picked);
    QFETCH(double, lowerStart);
    QFETCH(double, upperStart);
    QFETCH(int, decimals);
    QFETCH(double, maximum);
    QFETCH(double, lowerEnd);
    QFETCH(double, upperEnd);
    return {range, function, picked, lowerStart, upperStart, decimals, maximum, lowerEnd, upperEnd};
}

}  // namespace rangecases
