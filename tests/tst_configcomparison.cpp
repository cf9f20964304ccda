// The comparison of two configuration frames: which settings differ, shown as the pages
// show them, each frame in its own range and cell constant.

#include "FrameBytes.h"
#include "SampleSettings.h"
#include "protocol/ConfigComparison.h"
#include "text/MessageCatalogue.h"

#include <QTest>

#include <functional>

using config::DeviceSettings;
using protocol::ComparisonRow;
using protocol::FrameComparison;

using Edit = std::function<void(DeviceSettings&)>;
// Lets a test data column hold an Edit. addColumn and QFETCH pass each cell through Qt's meta type
// system, so a row can carry the lambda that changes its setting.
Q_DECLARE_METATYPE(Edit)

class TestConfigComparison : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row, so the two names have to stay in step.
    void identicalFramesDifferNowhere_data();
    void identicalFramesDifferNowhere();
    void oneChangedSettingGivesExactlyItsRow_data();
    void oneChangedSettingGivesExactlyItsRow();
    void rangesCompareInTheirOwnUnits_data();
    void rangesCompareInTheirOwnUnits();
    void differingRowsComeFirstInPageOrder();
    void anyBytesCompareWithoutHarm();
    void textsFollowTheCatalogue();
};

namespace {

// Reduces rows to "page/caption". The page is needed because captions repeat: "von:" stands on the
// relay page as well as on the sounder page.
QStringList captionsOf(const QList<ComparisonRow>& rows)
{
    QStringList out;
    for (const ComparisonRow& row : rows)
        out << row.page + QLatin1Char('/') + row.caption;
    return out;
}

}  // namespace

void TestConfigComparison::identicalFramesDifferNowhere_data()
{
    QTest::addColumn<DeviceSettings>("settings");
    QTest::newRow("defaults") << DeviceSettings{};
    QTest::newRow("sample") << sampleSettings();
    // The sample has its relay on conductivity. This row moves it to the other source with points
    // 20 and 60, so the relay rows are also compared when they do not show a conductivity.
    DeviceSettings temperatureRelay = sampleSettings();
    temperatureRelay.CB_relias_quelle = 1;
    temperatureRelay.FloatSpinEdit_relais_min = 20;
    temperatureRelay.FloatSpinEdit_relais_max = 60;
    QTest::newRow("relay on temperature") << temperatureRelay;
}

void TestConfigComparison::identicalFramesDifferNowhere()
{
    QFETCH(DeviceSettings, settings);
    // Both frames are built from the same settings, so a differing row could only come from the
    // comparison itself.
    const FrameComparison c = protocol::compareConfigFrames(frameOf(settings), frameOf(settings));
    QCOMPARE(c.differing, 0);
    // The result holds the equal rows too, so the number of rows does not depend on the settings.
    // A row added to the comparison changes this number, here and in anyBytesCompareWithoutHarm().
    QCOMPARE(c.rows.size(), 26);
    for (const ComparisonRow& row : c.rows) {
        QVERIFY2(!row.differs, qPrintable(row.caption));
        QCOMPARE(row.deviceValue, row.windowValue);
        // Two empty texts would also be equal, so the check above alone would let a row without
        // values pass.
        QVERIFY(!row.deviceValue.isEmpty());
    }
}

// Each row changes one field of the sample. deviceValue is the text of the untouched sample and
// windowValue the text after the edit, so a change to sampleSettings() means changing the
// deviceValue column here.
void TestConfigComparison::oneChangedSettingGivesExactlyItsRow_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("deviceValue");
    QTest::addColumn<QString>("windowValue");

    // The sample: range "20µS" (two decimals), ZK 001, relay on conductivity.
    QTest::newRow("flag: reference temperature")
        << Edit([](DeviceSettings& s) { s.RB_RT_25 = true; }) << "Einstellungen"
        << "Referenz Temperatur" << "20°" << "25°";
    QTest::newRow("flag: compensation")
        << Edit([](DeviceSettings& s) { s.RB_TK_LIN = false; }) << "Einstellungen"
        << "Temperaturkompensation" << "TK-Lin" << "TK-Nat";
    QTest::newRow("flag: measuring mode")
        << Edit([](DeviceSettings& s) { s.RB_Ohm = true; }) << "Einstellungen" << "Messart"
        << "Leitfähigkeit (Siemens)" << "Widerstand (Ohm)";
    QTest::newRow("flag: sounder alarm")
        << Edit([](DeviceSettings& s) { s.cb_piezo_alarm = true; }) << "Akustischer Signalgeber"
        << "Alarm (wird nicht zurückgesetzt)" << "Nein" << "Ja";
    QTest::newRow("flag: relay inverted")
        << Edit([](DeviceSettings& s) { s.CB_Relais_Invert = false; }) << "Relais" << "Invertiert"
        << "Ja" << "Nein";
    QTest::newRow("cell constant trim")
        << Edit([](DeviceSettings& s) { s.FSE_ZK = 3.5; }) << "Einstellungen" << "ZK Abgleich"
        << "-1,5 %" << "3,5 %";
    QTest::newRow("linear coefficient")
        << Edit([](DeviceSettings& s) { s.SE_TK_LIN = 4; }) << "Einstellungen" << "TK-Lin"
        << "2,1 %" << "4,0 %";
    // 6.25 needs both decimals of the sample's range. A frame or a display that kept fewer would
    // not give "6,25µS".
    QTest::newRow("switch point: red from")
        << Edit([](DeviceSettings& s) { s.FloatSpinEdit_r_min = 6.25; }) << "LEDs" << "rot von:"
        << "5,00µS" << "6,25µS";
    QTest::newRow("switch point: green to")
        << Edit([](DeviceSettings& s) { s.FloatSpinEdit_g_max = 12; }) << "LEDs" << "grün bis:"
        << "10,00µS" << "12,00µS";
    QTest::newRow("switch point: sounder to")
        << Edit([](DeviceSettings& s) { s.FloatSpinEdit_piezo_max = 19; })
        << "Akustischer Signalgeber" << "bis:" << "18,00µS" << "19,00µS";
    QTest::newRow("switch point: relay from")
        << Edit([](DeviceSettings& s) { s.FloatSpinEdit_relais_min = 3; }) << "Relais" << "von:"
        << "4,00µS" << "3,00µS";
    // Delays are held as text in the settings and travel as numbers. The unit is added when the
    // row is made, so "7" comes back as "7 Sekunden".
    QTest::newRow("delay: sounder on")
        << Edit([](DeviceSettings& s) { s.edit_piezo_verz_ein = QStringLiteral("7"); })
        << "Akustischer Signalgeber" << "Einschaltverzögerung:" << "12 Sekunden" << "7 Sekunden";
    // Zero is a value like any other here: it reads "0 Sekunden" and not as an empty or missing
    // entry.
    QTest::newRow("delay: relay off")
        << Edit([](DeviceSettings& s) { s.edit_relais_verz_aus = QStringLiteral("0"); }) << "Relais"
        << "Ausschaltverzögerung:" << "250 Sekunden" << "0 Sekunden";
    // List settings hold an index, while the row shows the text of that item: index 1 reads
    // "Impulse prop Messwert".
    QTest::newRow("relay function")
        << Edit([](DeviceSettings& s) { s.CB_relais_funktion = 1; }) << "Relais" << "Funktion:"
        << "Schaltpunkt" << "Impulse prop Messwert";
    QTest::newRow("analogue signal")
        << Edit([](DeviceSettings& s) { s.CB_AnalogOut = 0; }) << "Analogausgang" << "Signal"
        << "4..20mA" << "0..20mA";
}

void TestConfigComparison::oneChangedSettingGivesExactlyItsRow()
{
    QFETCH(Edit, edit);
    QFETCH(QString, page);
    QFETCH(QString, caption);
    QFETCH(QString, deviceValue);
    QFETCH(QString, windowValue);

    // The window's settings start as a copy of the device's, so the edit is the only source of a
    // difference.
    const DeviceSettings inDevice = sampleSettings();
    DeviceSettings inWindow = inDevice;
    edit(inWindow);
    const FrameComparison c = protocol::compareConfigFrames(frameOf(inDevice), frameOf(inWindow));
    QCOMPARE(c.differing, 1);
    const ComparisonRow expected{page, caption, deviceValue, windowValue, true};
    // Differing rows come first, so the one expected row has to be at the front. The whole row is
    // compared: page, caption, both values and the flag.
    QCOMPARE(c.rows.first(), expected);
    for (qsizetype i = 1; i < c.rows.size(); ++i)
        QVERIFY2(!c.rows[i].differs, qPrintable(c.rows[i].caption));

    // The other way round the values swap sides and nothing else changes.
    const FrameComparison back = protocol::compareConfigFrames(frameOf(inWindow), frameOf(inDevice));
    QCOMPARE(back.differing, 1);
    QCOMPARE(back.rows.first().deviceValue, windowValue);
    QCOMPARE(back.rows.first().windowValue, deviceValue);
}

// The differing column lists the expected rows in page order. The last two columns give the text
// of "rot von:" on either side, whether or not that row differs.
void TestConfigComparison::rangesCompareInTheirOwnUnits_data()
{
    QTest::addColumn<DeviceSettings>("inDevice");
    QTest::addColumn<DeviceSettings>("inWindow");
    QTest::addColumn<QStringList>("differing");  // page/caption
    QTest::addColumn<QString>("deviceRedFrom");
    QTest::addColumn<QString>("windowRedFrom");

    // 2 mS and 2.000 µS are the same conductivity: only the range differs.
    DeviceSettings micro;  // "5.000µS", no decimals
    micro.FloatSpinEdit_r_min = 2000;
    // The limits below restate micro's in mS, for example 2000 µS as 2. One left at its µS number
    // would name another conductivity and add a row to the result.
    DeviceSettings milli = micro;
    milli.CB_Messbereich = 4;  // "10mS", two decimals
    milli.FloatSpinEdit_r_min = 2;
    milli.FloatSpinEdit_r_max = 5;
    milli.FloatSpinEdit_g_min = 0;
    milli.FloatSpinEdit_g_max = 3;
    milli.FloatSpinEdit_relais_min = 4.5;
    milli.FloatSpinEdit_relais_max = 5;
    milli.FloatSpinEdit_piezo_min = 4.5;
    milli.FloatSpinEdit_piezo_max = 5;
    // The relay and sounder points are whole units in the device: 4,5 mS travels as 4 mS
    // (halves to even) and 4.500 µS as 4.500 µS, so those do differ.
    QTest::newRow("same values, other unit")
        << micro << milli
        << QStringList{"Einstellungen/Messbereich", "Relais/von:", "Akustischer Signalgeber/von:"}
        << "2.000µS" << "2,00mS";

    // The same value per cm with another cell constant: K changes the device value only.
    DeviceSettings zk1 = sampleSettings();
    // Another index than the sample's, with all limits left alone. Limits are values per cm, so
    // "rot von:" has to read 5,00µS on both sides although the frames hold different numbers for
    // it.
    zk1.cellConstant = 0;
    QTest::newRow("cell constant with its conversion")
        << sampleSettings() << zk1 << QStringList{"Einstellungen/Zellkonstante"} << "5,00µS"
        << "5,00µS";

    // 2500 µS against 2 mS is a real difference, so "LEDs/rot von:" joins the list of the first
    // case, between the range and the relay as the pages have it.
    DeviceSettings redMoved = micro;
    redMoved.FloatSpinEdit_r_min = 2500;
    QTest::newRow("other unit and another value")
        << redMoved << milli
        << QStringList{"Einstellungen/Messbereich", "LEDs/rot von:", "Relais/von:",
                       "Akustischer Signalgeber/von:"}
        << "2.500µS" << "2,00mS";
}

void TestConfigComparison::rangesCompareInTheirOwnUnits()
{
    QFETCH(DeviceSettings, inDevice);
    QFETCH(DeviceSettings, inWindow);
    QFETCH(QStringList, differing);
    QFETCH(QString, deviceRedFrom);
    QFETCH(QString, windowRedFrom);

    const FrameComparison c = protocol::compareConfigFrames(frameOf(inDevice), frameOf(inWindow));
    // Taking the first c.differing rows checks three things at once: how many rows differ, which
    // ones, and their order.
    QCOMPARE(captionsOf(c.rows.mid(0, c.differing)), differing);
    // The row is looked up by its caption because its place changes: at the front when it differs,
    // among the equal rows otherwise.
    for (const ComparisonRow& row : c.rows) {
        if (row.caption == QStringLiteral("rot von:")) {
            QCOMPARE(row.deviceValue, deviceRedFrom);
            QCOMPARE(row.windowValue, windowRedFrom);
        }
    }
}

void TestConfigComparison::differingRowsComeFirstInPageOrder()
{
    const DeviceSettings inDevice = sampleSettings();
    DeviceSettings inWindow = inDevice;
    inWindow.CB_AnalogOut = 0;       // last page
    inWindow.FloatSpinEdit_g_min = 2;  // second page
    const FrameComparison c = protocol::compareConfigFrames(frameOf(inDevice), frameOf(inWindow));
    QCOMPARE(c.differing, 2);
    QCOMPARE(captionsOf(c.rows.mid(0, 2)),
             (QStringList{"LEDs/grün von:", "Analogausgang/Signal"}));
    // The rest keeps page order: the first page's rows follow the differences.
    QCOMPARE(c.rows[2].caption, QStringLiteral("Messbereich"));
    // Only the row "Signal" of the last page has moved to the front, so "Quelle" still closes the
    // list.
    QCOMPARE(c.rows.last().caption, QStringLiteral("Quelle"));
    QCOMPARE(c.rows.last().page, QStringLiteral("Analogausgang"));
}

// A damaged answer names a range and list items that do not exist; it still compares.
void TestConfigComparison::anyBytesCompareWithoutHarm()
{
    protocol::HidReport junk;
    // Every byte becomes 255, which is why the range row below reads "ungültig: 255".
    junk.fill(0xFF);
    const FrameComparison c = protocol::compareConfigFrames(junk, frameOf(DeviceSettings{}));
    QCOMPARE(c.rows.size(), 26);
    QCOMPARE(c.rows.first().caption, QStringLiteral("Messbereich"));
    QCOMPARE(c.rows.first().deviceValue, QStringLiteral("ungültig: 255"));
    bool sawUnknownItem = false;
    // "keine" is the text for an index without a list item. One such row is enough, so the loop
    // collects over all rows instead of expecting a certain one.
    for (const ComparisonRow& row : c.rows)
        sawUnknownItem = sawUnknownItem || row.deviceValue == QStringLiteral("keine");
    QVERIFY(sawUnknownItem);
}

void TestConfigComparison::textsFollowTheCatalogue()
{
    // The translations are shared by the whole program, not bound to one comparison, so they have
    // to be taken back before the test ends.
    msg::setTranslations({{msg::rsvgseiteleds.key(), QStringLiteral("Lights")},
                          {msg::rsvgrotvon.key(), QStringLiteral("red from:")}});
    DeviceSettings inWindow = sampleSettings();
    inWindow.FloatSpinEdit_r_min = 6;
    const FrameComparison c =
        protocol::compareConfigFrames(frameOf(sampleSettings()), frameOf(inWindow));
    // Reset before the checks, because a failing QCOMPARE leaves the function at once and the
    // translations would stay in place. The rows already hold their finished texts, so the checks
    // still see "Lights".
    msg::setTranslations({});
    QCOMPARE(c.rows.first().page, QStringLiteral("Lights"));
    QCOMPARE(c.rows.first().caption, QStringLiteral("red from:"));
}

// Generates main() with the application object and runs the slots. The class with Q_OBJECT stands
// in a source file, so its moc output has to be included below.
QTEST_MAIN(TestConfigComparison)
#include "tst_configcomparison.moc"
