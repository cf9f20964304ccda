// The measuring-range table and the rules that follow from a range: step, switch-point
// limits and the allowed cell constants.

#include "device/MeasuringRange.h"

#include <QTest>

using config::CaptionColour;
using config::CellConstantRule;

// Lets QVariant carry the enum, which addColumn and QFETCH rely on. The macro has to stand at
// global scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(config::CellConstantRule)

namespace {

// Turns state and colour into one string, so a single QCOMPARE checks both and a failure prints
// readable text. A colour other than red or blue adds nothing: a disabled blue button reads "off
// blue", an enabled one without these colours just "on".
QString describe(const config::CellButtonState& button)
{
    QString text = button.enabled ? QStringLiteral("on") : QStringLiteral("off");
    if (button.colour == CaptionColour::Red)
        text += QStringLiteral(" red");
    else if (button.colour == CaptionColour::Blue)
        text += QStringLiteral(" blue");
    return text;
}

// "ZK 1 | ZK 01 | ZK 001", each "on"/"off" with its caption colour.
QString describe(const config::CellRuleOutcome& outcome)
{
    // The position in buttons is also the number used for current and selection below: 0, 1 and 2
    // from left to right.
    return describe(outcome.buttons[0]) + " | " + describe(outcome.buttons[1]) + " | "
        + describe(outcome.buttons[2]);
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills a table, and the namesake then runs once per row. The tests share no state, so their order
// does not matter.
class TestRanges : public QObject {
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void outsideTheTable();
    void stepForDecimals_data();
    void stepForDecimals();
    void switchPointLimits_data();
    void switchPointLimits();
    void relayLimitsWithTemperature();
    void cellConstantRule_data();
    void cellConstantRule();
};

void TestRanges::table_data()
{
    // Names and types here must match the QFETCH calls in table(), and the values streamed into a
    // row must follow the order of the columns.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("fullScale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("nanoSiemensPerUnit");
    QTest::addColumn<CellConstantRule>("rule");
    QTest::addColumn<double>("step");

    using R = CellConstantRule;
    const QString mS = "mS";
    // The hex escape ends before the S because S is no hex digit. A letter from A to F in that
    // place would be read as part of the escape.
    const QString uS = QString::fromUtf8("\xC2\xB5S");  // micro sign, not Greek mu
    const QString nS = "nS";
    struct Row {
        const char* caption;
        QString unit;
        int fullScale, decimals, nsPerUnit;
        R rule;
        double step;
    };
    // The order is part of the expectation: the position of a row is the index handed to
    // activeRangeFor, from 0 for 200mS to 19 for 100nS. Ranges fall in size across the units too:
    // 10mS is 10000 in µS, so 5.000µS follows it. The point in a caption groups thousands;
    // fullScale holds 5000.
    const Row rows[] = {
        {"200mS", mS, 200, 1, 1000000, R::A, 0.5},
        {"100mS", mS, 100, 1, 1000000, R::A, 0.5},
        {"50mS", mS, 50, 2, 1000000, R::A, 0.05},
        {"20mS", mS, 20, 2, 1000000, R::A, 0.05},
        {"10mS", mS, 10, 2, 1000000, R::A, 0.05},
        {"5.000\xC2\xB5S", uS, 5000, 0, 1000, R::A, 5},
        {"2.000\xC2\xB5S", uS, 2000, 0, 1000, R::A, 5},
        {"1.000\xC2\xB5S", uS, 1000, 0, 1000, R::B, 5},
        {"500\xC2\xB5S", uS, 500, 1, 1000, R::C, 0.5},
        {"200\xC2\xB5S", uS, 200, 1, 1000, R::C, 0.5},
        {"100\xC2\xB5S", uS, 100, 1, 1000, R::D, 0.5},
        {"50\xC2\xB5S", uS, 50, 2, 1000, R::E, 0.05},
        {"20\xC2\xB5S", uS, 20, 2, 1000, R::E, 0.05},
        {"10\xC2\xB5S", uS, 10, 2, 1000, R::E, 0.05},
        {"5.000nS", nS, 5000, 0, 1, R::F, 5},
        {"2.000nS", nS, 2000, 0, 1, R::F, 5},
        {"1.000nS", nS, 1000, 0, 1, R::F, 5},
        {"500nS", nS, 500, 0, 1, R::F, 5},
        {"200nS", nS, 200, 0, 1, R::F, 5},
        {"100nS", nS, 100, 0, 1, R::F, 5},
    };
    // Counts along with the rows, so a row added or moved here shifts the expected index of those
    // after it.
    int index = 0;
    for (const Row& row : rows) {
        const QString caption = QString::fromUtf8(row.caption);
        QTest::newRow(qPrintable(caption))
            << index++ << caption << row.unit << row.fullScale << row.decimals << row.nsPerUnit
            << row.rule << row.step;
    }
}

void TestRanges::table()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    QFETCH(int, fullScale);
    QFETCH(int, decimals);
    QFETCH(int, nanoSiemensPerUnit);
    QFETCH(CellConstantRule, rule);
    QFETCH(double, step);

    // The first half checks the table entry itself, the second what activeRangeFor makes of it.
    const config::MeasuringRange& row = config::measuringRanges()[size_t(index)];
    QCOMPARE(row.caption, caption);
    QCOMPARE(row.unit, unit);
    QCOMPARE(row.fullScale, fullScale);
    QCOMPARE(row.decimals, decimals);
    QCOMPARE(row.nanoSiemensPerUnit, nanoSiemensPerUnit);
    QCOMPARE(row.rule, rule);

    // The fields must arrive unchanged, with the step added. QCOMPARE on doubles allows a tiny
    // relative difference, so 0.05 need not match to the last bit.
    const config::TActiveRange active = config::activeRangeFor(index);
    QCOMPARE(active.fullScale, fullScale);
    QCOMPARE(active.decimals, decimals);
    QCOMPARE(active.nanoSiemensPerUnit, nanoSiemensPerUnit);
    QCOMPARE(active.unit, unit);
    QCOMPARE(active.step, step);
}

void TestRanges::outsideTheTable()
{
    // The table ends at index 19, so 20 is the first index past it and -1 the last before it. Such
    // an index has to give a range with zero scale and no unit.
    for (int index : {-1, 20, 255}) {
        const config::TActiveRange range = config::activeRangeFor(index);
        QCOMPARE(range.fullScale, 0);
        QCOMPARE(range.nanoSiemensPerUnit, 0);
        QVERIFY(range.unit.isEmpty());
    }
}

void TestRanges::stepForDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step");
    // For 0 to 2 decimals the step is 5 in the last shown place: 5, 0.5, 0.05. Other counts do not
    // continue the series; 3 gives 0.05 and not 0.005.
    QTest::newRow("0") << 0 << 5.0;
    QTest::newRow("1") << 1 << 0.5;
    QTest::newRow("2") << 2 << 0.05;
    QTest::newRow("3 counts as 2") << 3 << 0.05;
    QTest::newRow("-1 counts as 2") << -1 << 0.05;
}

void TestRanges::stepForDecimals()
{
    QFETCH(int, decimals);
    QFETCH(double, step);
    QCOMPARE(config::stepForDecimals(decimals), step);
}

void TestRanges::switchPointLimits_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("fullScale");
    QTest::addColumn<double>("redLowerMaximum");
    QTest::addColumn<double>("upperMinimum");

    // Both limits lie two steps inside the range. With 0 decimals the step is 5, so the margin is
    // 10 and 5000 gives 4990; with 2 decimals it is 0.1 and 50 gives 49.9.
    const struct {
        int decimals;
        double fullScale, redLowerMaximum, upperMinimum;
    } rows[] = {
        {1, 200, 199, 1},       {1, 100, 99, 1},       {2, 50, 49.9, 0.1},
        {2, 20, 19.9, 0.1},     {2, 10, 9.9, 0.1},     {0, 5000, 4990, 10},
        {0, 2000, 1990, 10},    {0, 1000, 990, 10},    {1, 500, 499, 1},
        {1, 200, 199, 1},       {1, 100, 99, 1},       {2, 50, 49.9, 0.1},
        {2, 20, 19.9, 0.1},     {2, 10, 9.9, 0.1},     {0, 5000, 4990, 10},
        {0, 2000, 1990, 10},    {0, 1000, 990, 10},    {0, 500, 490, 10},
        {0, 200, 190, 10},      {0, 100, 90, 10},
    };
    int index = 0;
    for (const auto& row : rows) {
        // Row names come from the range table by position, so these rows must keep its order.
        QTest::newRow(qPrintable(config::measuringRanges()[size_t(index)].caption))
            << index << row.decimals << row.fullScale << row.redLowerMaximum << row.upperMinimum;
        ++index;
    }
}

void TestRanges::switchPointLimits()
{
    QFETCH(int, index);
    QFETCH(int, decimals);
    QFETCH(double, fullScale);
    QFETCH(double, redLowerMaximum);
    QFETCH(double, upperMinimum);

    // With false the relay edits follow the conductivity range like the others;
    // relayLimitsWithTemperature passes true.
    const auto limits = config::switchPointLimits(config::activeRangeFor(index), false);
    for (const config::EditLimits& edit : limits)
        QCOMPARE(edit.decimals, decimals);

    using namespace config;
    // Only the red lower point is held below full scale; lower minima stay 0.
    QCOMPARE(limits[RedMin].maximum, redLowerMaximum);
    // Against 0.0 the fuzzy comparison leaves no room, so the minimum has to be exactly zero.
    for (SwitchPointEdit lower : {RedMin, GreenMin, RelayMin, PiezoMin})
        QCOMPARE(limits[lower].minimum, 0.0);
    for (SwitchPointEdit lower : {GreenMin, RelayMin, PiezoMin})
        QCOMPARE(limits[lower].maximum, fullScale);
    for (SwitchPointEdit upper : {RedMax, GreenMax, RelayMax, PiezoMax}) {
        QCOMPARE(limits[upper].minimum, upperMinimum);
        QCOMPARE(limits[upper].maximum, fullScale);
    }
}

void TestRanges::relayLimitsWithTemperature()
{
    using namespace config;
    // With temperature as its source the relay gets the same limits in every range: whole numbers,
    // 0 to 100, the upper point from 5.
    for (int index = 0; index < kRangeCount; ++index) {
        const TActiveRange range = activeRangeFor(index);
        const auto limits = config::switchPointLimits(range, true);
        QCOMPARE(limits[RelayMin].decimals, 0);
        QCOMPARE(limits[RelayMin].minimum, 0.0);
        QCOMPARE(limits[RelayMin].maximum, 100.0);
        QCOMPARE(limits[RelayMax].decimals, 0);
        QCOMPARE(limits[RelayMax].minimum, 5.0);
        QCOMPARE(limits[RelayMax].maximum, 100.0);
        // The other edits do not follow the relay's source.
        const auto conductivity = config::switchPointLimits(range, false);
        for (SwitchPointEdit edit : {RedMin, RedMax, GreenMin, GreenMax, PiezoMin, PiezoMax}) {
            QCOMPARE(limits[edit].decimals, conductivity[edit].decimals);
            QCOMPARE(limits[edit].minimum, conductivity[edit].minimum);
            QCOMPARE(limits[edit].maximum, conductivity[edit].maximum);
        }
    }
}

void TestRanges::cellConstantRule_data()
{
    QTest::addColumn<CellConstantRule>("rule");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("selection");

    using R = CellConstantRule;
    const QString a = "on | off | off";
    const QString b = "on | on red | off";
    const QString c = "on red | on | off";
    const QString d = "on red | on | on";
    const QString e = "off blue | on red | on";
    const QString f = "off blue | off blue | on";

    // current: -1 none, 0 ZK 1, 1 ZK 01, 2 ZK 001
    const struct {
        const char* name;
        R rule;
        // A reference to one of the strings above, which live as long as this array.
        const QString& buttons;
        // Shifted by one to make room for "none": current 0 under rule E reads selection[1], which
        // is 2, because ZK 1 is off there.
        int selection[4];  // for current -1, 0, 1, 2
    } rows[] = {
        {"A always ZK 1", R::A, a, {0, 0, 0, 0}},
        {"B moves ZK 001 to ZK 1", R::B, b, {-1, 0, 1, 0}},
        {"C moves ZK 001 to ZK 1", R::C, c, {-1, 0, 1, 0}},
        {"D forces nothing", R::D, d, {-1, 0, 1, 2}},
        {"E moves ZK 1 to ZK 001", R::E, e, {-1, 2, 1, 2}},
        {"F always ZK 001", R::F, f, {2, 2, 2, 2}},
    };
    for (const auto& row : rows) {
        for (int current = -1; current <= 2; ++current) {
            QTest::addRow("%s, from %d", row.name, current)
                << row.rule << current << row.buttons << row.selection[current + 1];
        }
    }
}

void TestRanges::cellConstantRule()
{
    QFETCH(CellConstantRule, rule);
    QFETCH(int, current);
    QFETCH(QString, buttons);
    QFETCH(int, selection);

    const config::CellRuleOutcome outcome = config::applyCellConstantRule(rule, current);
    QCOMPARE(describe(outcome), buttons);
    // Rules B to E leave -1 as it is, hence the guard before the value is used as an index.
    QCOMPARE(outcome.selection, selection);
    // The selection never rests on a disabled button.
    if (outcome.selection >= 0)
        QVERIFY(outcome.buttons[size_t(outcome.selection)].enabled);
}

// No application object is created, which is enough for plain functions without widgets or an
// event loop.
QTEST_APPLESS_MAIN(TestRanges)
#include "tst_ranges.moc"
