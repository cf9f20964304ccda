// The settings-page rules without widgets: the minimum span between switch points, the
// relay-page rules of the refresh, and the keystroke filter of the delay fields.

#include "settings/SettingsRules.h"

#include <QTest>

using config::kBackspace;

namespace {

// "-" for no value, else the number.
QString shown(const std::optional<double>& value)
{
    // 17 significant digits tell apart any two doubles, so comparing the texts compares the values
    // to the last bit. The double nearest 5.1 therefore shows as 5.0999999999999996, and the
    // tables hold such long forms.
    return value ? QString::number(*value, 'g', 17) : QStringLiteral("-");
}

}  // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without that
// ending runs once per row. A new row needs a value for each column, in the column order.
class TestSettingsRules : public QObject {
    Q_OBJECT
private slots:
    // L and U as the settings hold them; the partner takes the pushed value exactly.
    void pushes_data()
    {
        QTest::addColumn<bool>("lowerChanged");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("span");
        QTest::addColumn<QString>("partner");  // the partner's new value, "-" for none

        // The upper was edited to 1500 and stays; the lower follows to 1500 - 10 = 1490.
        QTest::newRow("5.000µS: red upper to 1500 under lower 2000") << false << 2000.0 << 1500.0 << 10.0 << "1490";
        QTest::newRow("5.000µS: green lower to 3000 at upper 3000") << true << 3000.0 << 3000.0 << 10.0 << "3010";
        QTest::newRow("10µS: sounder lower 5 at upper 5") << true << 5.0 << 5.0 << 0.1 << "5.0999999999999996";
        QTest::newRow("lower raised above the upper") << true << 4000.0 << 3000.0 << 10.0 << "4010";
        QTest::newRow("upper lowered below the lower") << false << 50.0 << 20.0 << 1.0 << "19";
        QTest::newRow("exactly one span apart: lower") << true << 2.55 << 2.65 << 0.1 << "-";
        QTest::newRow("exactly one span apart: upper") << false << 2.55 << 2.65 << 0.1 << "-";
        // In binary 32.025 - 31.925 comes out a little below 0.1, and rounded to two places the
        // pair would be only 0.09 apart. Neither may cause a push, as the held values are one span
        // apart.
        QTest::newRow("held values one span apart, their roundings closer") << false << 31.925 << 32.025 << 0.1 << "-";
        // These two rows are states a push leaves behind. 10.0 - 9.9 is slightly under 0.1 in
        // binary, so a bare comparison with the span would push the partner again.
        QTest::newRow("after a push the partner's check ends: lower") << true << 0.15 << 0.25 << 0.1 << "-";
        QTest::newRow("after a push the partner's check ends: upper") << false << 9.9 << 10.0 << 0.1 << "-";
        QTest::newRow("far apart: lower") << true << 0.0 << 3000.0 << 10.0 << "-";
        QTest::newRow("far apart: upper") << false << 0.0 << 3000.0 << 10.0 << "-";
        QTest::newRow("one hundredth short") << true << 1.0 << 1.09 << 0.1 << "1.1000000000000001";
        QTest::newRow("upper at the lower plus span") << false << 80.0 << 90.0 << 10.0 << "-";
        QTest::newRow("relay on temperature: lower 85 under 90") << true << 85.0 << 90.0 << 10.0 << "95";
        QTest::newRow("whole degrees, span 0.1: the upper holds 30,1") << true << 30.0 << 30.0 << 0.1 << "30.100000000000001";
        QTest::newRow("whole degrees, span 0.1: the lower holds 29,9") << false << 30.0 << 30.0 << 0.1 << "29.899999999999999";
        // The half survives: 2000.5 - 10 is 1990.5, not a whole number.
        QTest::newRow("a held half: 2000,5 - 10") << false << 1995.5 << 2000.5 << 10.0 << "1990.5";
        QTest::newRow("a held fraction: 3,88 - 1") << false << 6.66 << 3.88 << 1.0 << "2.8799999999999999";
        // Plain addition gives 0.30000000000000004 here; the expected text is that of the double
        // nearest 0.3.
        QTest::newRow("no binary noise: 0,2 + 0,1") << true << 0.2 << 0.25 << 0.1 << "0.29999999999999999";
        // The opposite case: 0.7 + 0.1 falls just under 0.8 in binary, yet the pushed value must
        // be the double nearest 0.8.
        QTest::newRow("on the grid up to binary rounding") << true << 0.7 << 0.75 << 0.1 << "0.80000000000000004";
    }

    void pushes()
    {
        QFETCH(bool, lowerChanged);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(double, span);
        QFETCH(QString, partner);
        // The edited side picks the function, and the result is the new value for the other side,
        // or nothing when the gap already suffices.
        const std::optional<double> pushed = lowerChanged
            ? config::raisedUpper(lower, upper, span)
            : config::loweredLower(lower, upper, span);
        QCOMPARE(shown(pushed), partner);
    }

    void relayRules_data()
    {
        QTest::addColumn<bool>("temperature");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<int>("fullScale");
        QTest::addColumn<QString>("clampedUpper");
        QTest::addColumn<QString>("lowerAfter");  // with the upper after the clamp

        QTest::newRow("temperature: 150 becomes 90, not 100") << true << 20.0 << 150.0 << 5000 << "90" << "-";
        // Both rules act in turn: 5000 is over 100 and becomes 90, then the lower 4500 lies above
        // 90 and becomes 90 - 10 = 80.
        QTest::newRow("temperature: 5000 from LF gives 80..90") << true << 4500.0 << 5000.0 << 5000 << "90" << "80";
        QTest::newRow("temperature: 100 stays") << true << 20.0 << 100.0 << 5000 << "-" << "-";
        // The limit of 100 is inclusive, as the row before shows, but anything above it drops to
        // 90 rather than to 100.
        QTest::newRow("temperature: 100.5 becomes 90") << true << 20.0 << 100.5 << 5000 << "90" << "-";
        // With temperature chosen, an upper of 60 stays although the full scale is 50.
        QTest::newRow("temperature: full scale does not count") << true << 20.0 << 60.0 << 50 << "-" << "-";
        QTest::newRow("LF: above full scale") << false << 10.0 << 5000.0 << 200 << "200" << "-";
        QTest::newRow("LF: at full scale") << false << 10.0 << 200.0 << 200 << "-" << "-";
        QTest::newRow("LF: lower above upper") << false << 150.0 << 100.0 << 200 << "-" << "90";
        // The lower becomes 5 - 10 = -5: the gap does not shrink with a small range, and the
        // result is not held at zero.
        QTest::newRow("LF: the gap is 10 whatever the range") << false << 9.9 << 5.0 << 10 << "-" << "-5";
    }

    void relayRules()
    {
        QFETCH(bool, temperature);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(int, fullScale);
        QFETCH(QString, clampedUpper);
        QFETCH(QString, lowerAfter);
        const std::optional<double> clamped = config::clampedRelayUpper(temperature, upper, fullScale);
        QCOMPARE(shown(clamped), clampedUpper);
        // The lower is judged against the upper after the clamp. Against the raw 5000 of the
        // second row, a lower of 4500 would look fine and stay above the clamped 90.
        QCOMPARE(shown(config::relayLowerBelowUpper(lower, clamped.value_or(upper))), lowerAfter);
    }

    void pulseRelayUpper()
    {
        // For temperature the result is 100 whatever the full scale; otherwise it is the full
        // scale itself.
        QCOMPARE(config::pulseRelayUpper(true, 5000), 100.0);
        QCOMPARE(config::pulseRelayUpper(false, 5000), 5000.0);
        QCOMPARE(config::pulseRelayUpper(false, 10), 10.0);
    }

    void filterNumberKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("passes");
        const QChar bs = kBackspace;

        // All rows run against a maximum of 250, which is itself allowed: 253 is refused here, 250
        // passes two rows down.
        QTest::newRow("3 into 25: 253 > 250") << "25" << 0 << QChar('3') << false;
        // The filter is given no cursor position and reads the key as if typed at the end. 199
        // would be within 250, but the text is judged as 991.
        QTest::newRow("1 before 99 reads 991") << "99" << 0 << QChar('1') << false;
        QTest::newRow("0 into 25: 250") << "25" << 0 << QChar('0') << true;
        QTest::newRow("digit into empty") << "" << 0 << QChar('7') << true;
        QTest::newRow("comma, no decimals") << "12" << 0 << QChar(',') << false;
        QTest::newRow("point") << "12" << 0 << QChar('.') << false;
        QTest::newRow("point, with decimals") << "12" << 1 << QChar('.') << false;
        QTest::newRow("letter") << "12" << 0 << QChar('a') << false;
        QTest::newRow("minus") << "" << 0 << QChar('-') << false;
        QTest::newRow("blank") << "1" << 0 << QChar(' ') << false;
        // QChar::isDigit accepts this character too, so a filter built on that test would let it
        // through.
        QTest::newRow("non-ASCII digit") << "1" << 0 << QChar(0x0663) << false;
        QTest::newRow("return") << "1" << 0 << QChar('\r') << false;
        QTest::newRow("backspace in empty") << "" << 0 << bs << false;
        // Backspace is judged by the text as it stands, not by what would be left: 300 is over 250
        // and is refused, though deleting would give 30.
        QTest::newRow("backspace in 300 (reads 300)") << "300" << 0 << bs << false;
        QTest::newRow("backspace in 250") << "250" << 0 << bs << true;
        QTest::newRow("backspace in 25") << "25" << 0 << bs << true;
        QTest::newRow("digit after text that is no number") << "abc" << 0 << QChar('1') << false;
        QTest::newRow("leading zeros") << "00" << 0 << QChar('9') << true;
        QTest::newRow("blanks at the ends are ignored") << " 2" << 0 << QChar('5') << true;
        // The trailing blank ends up inside the number, "2 5", which cannot be read; at the outer
        // ends blanks do no harm.
        QTest::newRow("typed after a trailing blank") << "2 " << 0 << QChar('5') << false;
        // The text becomes "12,", which reads as 12, so a number can be typed through this
        // half-finished state.
        QTest::newRow("comma with decimals") << "12" << 1 << QChar(',') << true;
        QTest::newRow("second comma") << "1,2" << 2 << QChar(',') << false;
        QTest::newRow("decimal within its places") << "12," << 1 << QChar('5') << true;
        QTest::newRow("decimal beyond its places") << "1,2" << 1 << QChar('3') << false;
        QTest::newRow("fraction above the maximum") << "250," << 1 << QChar('1') << false;
        QTest::newRow("fraction at the maximum") << "250," << 1 << QChar('0') << true;
    }

    void filterNumberKey()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QChar, key);
        QFETCH(bool, passes);
        const std::optional<QChar> result = config::filterNumberKey(text, decimals, 250, key);
        // This check leaves the slot on a mismatch, so the dereference below is reached only with
        // a value present.
        QCOMPARE(result.has_value(), passes);
        if (passes)
            QCOMPARE(*result, key);
    }

    void readCommaNumber_data()
    {
        // The input uses a comma, the expected text a point as QString::number writes it. "-" in
        // the value column means unreadable, while "-3" is a real number.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("whole") << "12" << "12";
        QTest::newRow("comma") << "12,5" << "12.5";
        QTest::newRow("leading comma") << ",5" << "0.5";
        QTest::newRow("trailing comma") << "5," << "5";
        QTest::newRow("exponent") << "1,5E2" << "150";
        QTest::newRow("sign") << "-3" << "-3";
        // QString::trimmed would leave the \x01 in place, as it is a control character but no
        // white space; the reader has to drop it as well.
        QTest::newRow("control characters at the ends") << QString("\t7\x01") << "7";
        QTest::newRow("point") << "1.5" << "-";
        QTest::newRow("empty") << "" << "-";
        QTest::newRow("sign alone") << "-" << "-";
        QTest::newRow("comma alone") << "," << "-";
        QTest::newRow("blank inside") << "1 2" << "-";
        QTest::newRow("thousands point") << "1.000" << "-";
        // The value is beyond the range of a double and must come back as no value rather than as
        // infinity.
        QTest::newRow("exponent overflow") << "1E999" << "-";
    }

    void readCommaNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(shown(config::readCommaNumber(text)), value);
    }
};

// The rules are plain functions, so no application object or event loop is needed. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestSettingsRules)
#include "tst_settingsrules.moc"
