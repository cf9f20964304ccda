// The texts of the page "Live" for a measurement answer, and the two number formats they
// use, whatever the locale of the system.

#include "FrameBytes.h"
#include "protocol/AnswerHandler.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"
#include "view/LiveTexts.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// The English default locale writes "." as decimal separator: the texts must not follow it.
struct EnglishDefaultLocale {
    // The member "previous" is initialised before this body runs, so it holds the default from
    // before the change. The destructor also puts it back when a failing comparison leaves the
    // test early.
    EnglishDefaultLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishDefaultLocale() { QLocale::setDefault(previous); }
    QLocale previous;
};

}  // namespace

// Works without a window: a report is built from raw numbers, decodeMeasurement() turns it into
// values, and liveTexts() turns those into the label texts. The two number formats are tested on
// their own first, so a wrong text can be traced to the format or to the calculation.
class TestLiveValues : public QObject {
    Q_OBJECT
private slots:
    void numberFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("1234.5, 1") << 1234.5 << 1 << "1.234,5";
        QTest::newRow("12345, 1") << 12345.0 << 1 << "12.345,0";
        QTest::newRow("456.789, 3") << 456.789 << 3 << "456,789";
        QTest::newRow("zero, 3") << 0.0 << 3 << "0,000";
        QTest::newRow("millions, 3") << 1234567.891 << 3 << "1.234.567,891";
        // 0.0625 is exact in binary, so this is a true tie. Rounding half to even would give
        // 0,062.
        QTest::newRow("rounds half up in decimal") << 0.0625 << 3 << "0,063";
        // The largest 32-bit value in tenths of an Ohm with factor 100. The result no longer fits
        // into 32 bits, and its digits must all still be right.
        QTest::newRow("largest resistance") << 4294967295.0 / 10 * 100 << 1 << "42.949.672.950,0";
    }

    void numberFormat()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        EnglishDefaultLocale english;
        QCOMPARE(numfmt::formatFixed(value, decimals), text);
    }

    void generalFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("23.5") << 23.5 << "23,5";
        // The general format drops trailing zeros and the comma with them, unlike the fixed
        // format, which would write "20,0" with one decimal.
        QTest::newRow("20") << 20.0 << "20";
        QTest::newRow("25.1 (binary 25.100000000000001)") << 251 / 10.0 << "25,1";
        // The sum is 0.30000000000000004 in binary; limited to 15 significant digits it becomes
        // 0,3.
        QTest::newRow("0.1 + 0.2 in 15 digits") << 0.1 + 0.2 << "0,3";
        // The highest temperature a report can give: 65535 tenths.
        QTest::newRow("no thousands separator") << 6553.5 << "6553,5";
        QTest::newRow("zero") << 0.0 << "0";
        // Seven digits before the comma and eight after it make 15, so nothing may be rounded
        // away.
        QTest::newRow("fifteen digits") << 1234567.89012345 << "1234567,89012345";
    }

    void generalFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        EnglishDefaultLocale english;
        QCOMPARE(numfmt::formatGeneral(value), text);
    }

    void texts_data()
    {
        QTest::addColumn<int>("statusBits");
        QTest::addColumn<int>("range");
        QTest::addColumn<qint64>("resistance");
        QTest::addColumn<int>("temperature");
        QTest::addColumn<qint64>("uncompensated");
        QTest::addColumn<qint64>("compensated");
        QTest::addColumn<QString>("cellConstant");  // "-": the label keeps its text
        QTest::addColumn<QString>("rangeText");
        QTest::addColumn<QString>("ohm");
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("lfUncompensated");
        QTest::addColumn<QString>("lfCompensated");
        QTest::addColumn<double>("conductivity");

        QTest::newRow("ZK 01: resistance times 10, conductivities divided by 10")
            << 0x02 << 5 << qint64(12345) << 235 << qint64(5000000) << qint64(4567890) << "ZK: 01"
            << "Messbereich: 0..5.000µS" << "12.345,0 Ohm" << "23,5 °C" << "500,000 µS"
            << "456,789 µS" << 456789.0;
        QTest::newRow("ZK 1") << 0x00 << 0 << qint64(1) << 300 << qint64(1) << qint64(1999)
                              << "ZK: 1" << "Messbereich: 0..200mS" << "0,1 Ohm" << "30 °C"
                              << "0,001 µS" << "1,999 µS" << 1999.0;
        // 0xF5 has bit 0x04 set and bit 0x02 clear, which gives factor 100: 7 tenths become 70,0
        // Ohm. The uncompensated 123456 becomes 1234.56 and, divided by 1000, is rounded to 1,235.
        QTest::newRow("ZK 001, other status bits ignored")
            << 0xF5 << 19 << qint64(7) << 0 << qint64(123456) << qint64(100) << "ZK: 001"
            << "Messbereich: 0..100nS" << "70,0 Ohm" << "0 °C" << "1,235 µS" << "0,001 µS" << 1.0;
        QTest::newRow("both cell bits: no cell constant, factor 1")
            << 0x06 << 5 << qint64(12345) << 251 << qint64(4567890) << qint64(4567890) << "-"
            << "Messbereich: 0..5.000µS" << "1.234,5 Ohm" << "25,1 °C" << "4.567,890 µS"
            << "4.567,890 µS" << 4567890.0;
        // There are 20 captions, so index 23 gets none and the text names the number instead.
        QTest::newRow("range index without item") << 0x00 << 23 << qint64(10) << 65535 << qint64(0)
                                                  << qint64(0) << "ZK: 1"
                                                  << "Messbereich: unbekannter Index 23"
                                                  << "1,0 Ohm" << "6553,5 °C" << "0,000 µS"
                                                  << "0,000 µS" << 0.0;
        // These values have the top bit of 32 set. Read as signed they would come out negative;
        // 0x80000000 must give 2.147.483,648.
        QTest::newRow("upper bytes set") << 0x00 << 5 << qint64(0xFFFFFFFF) << 1 << qint64(0x80000000)
                                         << qint64(0xFFFFFFFF) << "ZK: 1" << "Messbereich: 0..5.000µS"
                                         << "429.496.729,5 Ohm" << "0,1 °C" << "2.147.483,648 µS"
                                         << "4.294.967,295 µS" << 4294967295.0;
    }

    void texts()
    {
        QFETCH(int, statusBits);
        QFETCH(int, range);
        QFETCH(qint64, resistance);
        QFETCH(int, temperature);
        QFETCH(qint64, uncompensated);
        QFETCH(qint64, compensated);
        QFETCH(QString, cellConstant);
        QFETCH(QString, rangeText);
        QFETCH(QString, ohm);
        QFETCH(QString, temp);
        QFETCH(QString, lfUncompensated);
        QFETCH(QString, lfCompensated);
        QFETCH(double, conductivity);

        // Has to exist before the texts are made, since they are formatted inside liveTexts().
        EnglishDefaultLocale english;
        // The shunt is 3 in all rows, which is why its text is compared with a constant further
        // down.
        const protocol::LiveValues values = protocol::decodeMeasurement(frametest::measurementReport(
            {statusBits, range, resistance, temperature, uncompensated, compensated, 3}));
        // The position in this list is the range index of the report: 0 is 200mS, 5 is 5.000µS and
        // 19 is 100nS. Reordering it would break the rows.
        const QStringList captions{"200mS", "100mS", "50mS", "20mS", "10mS", "5.000µS", "2.000µS",
                                   "1.000µS", "500µS", "200µS", "100µS", "50µS", "20µS", "10µS",
                                   "5.000nS", "2.000nS", "1.000nS", "500nS", "200nS", "100nS"};
        // Stays empty for an index past the end, which is how liveTexts() learns that there is no
        // item to name.
        std::optional<QString> caption;
        if (range < captions.size())
            caption = captions.at(range);
        const view::LiveTexts texts = view::liveTexts(values, caption);

        // An empty cell constant tells the page to leave its label alone; it is mapped to "-" here
        // so that it fits the text column.
        QCOMPARE(texts.cellConstant.value_or(QStringLiteral("-")), cellConstant);
        QCOMPARE(texts.range, rangeText);
        QCOMPARE(texts.resistance, ohm);
        QCOMPARE(texts.temperature, temp);
        QCOMPARE(texts.uncompensated, lfUncompensated);
        QCOMPARE(texts.compensated, lfCompensated);
        QCOMPARE(texts.shunt, QStringLiteral("Int. Shunt: 3"));
        QCOMPARE(values.conductivity(), conductivity);
    }

    // The range and the cell constant are said in the language in force.
    void textsInTheLanguageInForce()
    {
        // The translated part ends with "0..", and the caption is put directly after it. Of the
        // cell constant just the "CC: " is translated; "01" follows from the status bits.
        msg::setTranslations({{QStringLiteral("unit1.rslivemessbereich"), QStringLiteral("Range: 0..")},
                              {QStringLiteral("unit1.rslivezk"), QStringLiteral("CC: ")}});
        // The translations are shared by the whole program, so they are emptied again when the
        // test ends, also after a failed comparison.
        const auto german = qScopeGuard([] { msg::setTranslations({}); });
        const protocol::LiveValues values = protocol::decodeMeasurement(
            frametest::measurementReport({0x02, 5, 12345, 235, 5000000, 4567890, 3}));
        const view::LiveTexts texts = view::liveTexts(values, QStringLiteral("5.000µS"));
        QCOMPARE(texts.range, QStringLiteral("Range: 0..5.000µS"));
        QCOMPARE(texts.cellConstant.value_or(QStringLiteral("-")), QStringLiteral("CC: 01"));
    }
};

// No application object is created, as the tests use neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestLiveValues)
#include "tst_livevalues.moc"
