// The settings model without a window: what a configuration answer or a configuration file
// leaves in the settings, and what "Schreiben" and "Speichern" make of them. The rules of
// the pages work on the values held, so a load keeps what the device or the file gave
// unless a rule is due, and a rule that is due sets the value it gives exactly.

#include "FrameBytes.h"
#include "SampleSettings.h"
#include "config/ConfigFile.h"
#include "config/SettingsModel.h"

#include <QTest>

using frametest::le32;
using frametest::putLe32;
using protocol::HidReport;

namespace {

// Offsets of the switch points in the configuration frame.
constexpr int kRedMin = 15;
constexpr int kRedMax = 19;
constexpr int kGreenMin = 23;
constexpr int kGreenMax = 27;

using Fields = QList<QPair<int, qint64>>;

// The default settings in range `range` with cell constant `cellConstant`, with the
// switch-point counts `fields` put into the frame as a device would send them.
HidReport answerWith(int range, int cellConstant, const Fields& fields)
{
    config::DeviceSettings settings;
    settings.CB_Messbereich = range;
    settings.cellConstant = cellConstant;
    HidReport frame = frameOf(settings);
    for (const auto& [at, value] : fields)
        putLe32(frame, at, value);
    return frame;
}

QByteArray configFile(const QByteArray& body)
{
    return "[Prog]\nType=KORVAX-LED\nVersion=" KORVAX_VERSION "\n" + body;
}

}  // namespace

Q_DECLARE_METATYPE(Fields)

class TestSettingsModel : public QObject {
    Q_OBJECT
private slots:
    // "Lesen" then "Schreiben": the switch points go back as they came unless a push is
    // due on the values themselves; a due push gives the partner the Part's value exactly.
    void aReadConfigurationIsWrittenBackAsTheRulesGive_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("cellConstant");
        QTest::addColumn<Fields>("read");
        QTest::addColumn<Fields>("written");
        // "50µS" with ZK 001: 31,925 and 32,025 µS lie exactly the span 0,1 apart, though
        // the edits show 31,92 or 31,93 and 32,02 or 32,03.
        QTest::newRow("50µS ZK 001, green exactly one span apart")
            << 11 << 2 << Fields{{kGreenMin, 31925}, {kGreenMax, 32025}}
            << Fields{{kGreenMin, 31925}, {kGreenMax, 32025}};
        // "5.000µS": red 1995,5 .. 2000,5 µS is closer than the span 10; the lower point
        // becomes 2000,5 - 10 = 1990,5 µS.
        QTest::newRow("5.000µS, red closer than the span")
            << 5 << 0 << Fields{{kRedMin, 19955}, {kRedMax, 20005}}
            << Fields{{kRedMin, 19905}, {kRedMax, 20005}};
        QTest::newRow("5.000µS, off the grid and far apart")
            << 5 << 0 << Fields{{kRedMin, 20005}, {kRedMax, 44995}}
            << Fields{{kRedMin, 20005}, {kRedMax, 44995}};
        // "10µS" with ZK 001 (one count is 0,001 µS): 2,5555 .. 2,6555 µS, one span apart.
        QTest::newRow("10µS ZK 001, one span apart off every grid")
            << 13 << 2 << Fields{{kGreenMin, 2555}, {kGreenMax, 2655}}
            << Fields{{kGreenMin, 2555}, {kGreenMax, 2655}};
        QTest::newRow("10µS ZK 001, upper below the lower")
            << 13 << 2 << Fields{{kRedMin, 5005}, {kRedMax, 4005}}
            << Fields{{kRedMin, 3905}, {kRedMax, 4005}};
    }

    void aReadConfigurationIsWrittenBackAsTheRulesGive()
    {
        QFETCH(int, range);
        QFETCH(int, cellConstant);
        QFETCH(Fields, read);
        QFETCH(Fields, written);
        config::SettingsModel model;
        model.loadConfigFrame(answerWith(range, cellConstant, read));
        model.updatePanel(QStringLiteral("EasyHID1RecvData"));

        const protocol::FrameBuild frame = model.configFrame();
        QVERIFY(frame.report);
        for (const auto& [at, value] : written)
            QCOMPARE(le32(*frame.report, at), qint32(value));
    }

    // "Öffnen": the relay and LED points a file gives, after the load and the refresh.
    void anOpenedFileKeepsItsValuesUnlessARuleIsDue_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("held");
        // "200mS", span 1: 6,66 above 3,88 - 1; the lower point becomes 2,88, so the pair
        // stays exactly one span apart (not 2,9, 0,98 apart).
        QTest::newRow("200mS red lower pushed below 3,88")
            << QByteArray("[Device]\nMessbereich=0\n[LED]\nrot_von=6,66\nrot_bis=3,88\n")
            << "FloatSpinEdit_r_min" << 2.88;
        QTest::newRow("200mS red upper stays")
            << QByteArray("[Device]\nMessbereich=0\n[LED]\nrot_von=6,66\nrot_bis=3,88\n")
            << "FloatSpinEdit_r_max" << 3.88;
        // "10µS", relay on "Temperatur" in whole degrees: 6,72 .. 7 is more than the span
        // 0,1 apart, so nothing is pushed though both show 7.
        QTest::newRow("relay on Temperatur, no push due")
            << QByteArray("[Device]\nMessbereich=13\nZellenkonstante=2\n[RELAIS1]\nquelle=1\nvon=6,72\nbis=7\n")
            << "FloatSpinEdit_relais_min" << 6.72;
        // "Impulse prop Messwert" sets the lower relay point to 0, also where the edit
        // shows 0,35 as 0 ("5.000µS" has no decimals).
        QTest::newRow("pulses set a lower point of 0,35 to 0")
            << QByteArray("[Device]\nMessbereich=5\n[RELAIS1]\nFunktion=1\nvon=0,35\n")
            << "FloatSpinEdit_relais_min" << 0.0;
        QTest::newRow("pulses in 10µS set 0,35 to 0")
            << QByteArray("[Device]\nMessbereich=13\nZellenkonstante=2\n[RELAIS1]\nFunktion=1\nvon=0,35\n")
            << "FloatSpinEdit_relais_min" << 0.0;
        QTest::newRow("pulses reach the full scale")
            << QByteArray("[Device]\nMessbereich=13\nZellenkonstante=2\n[RELAIS1]\nFunktion=1\nbis=3\n")
            << "FloatSpinEdit_relais_max" << 10.0;
    }

    void anOpenedFileKeepsItsValuesUnlessARuleIsDue()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(double, held);
        config::SettingsModel model;
        model.loadConfigFileValues(config::parseConfigFile(configFile(body)));
        model.updatePanel(QStringLiteral("ffnen1Click"));

        const config::DeviceSettings s = model.settings();
        const QMap<QString, double> fields{
            {"FloatSpinEdit_r_min", s.FloatSpinEdit_r_min},
            {"FloatSpinEdit_r_max", s.FloatSpinEdit_r_max},
            {"FloatSpinEdit_relais_min", s.FloatSpinEdit_relais_min},
            {"FloatSpinEdit_relais_max", s.FloatSpinEdit_relais_max},
        };
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), held);
    }

    // A file keeps a delay as any whole number: one opened with 300 saves again with 300,
    // while the frame, which carries a byte, refuses it.
    void aDelayBeyondAByteIsSavedButNotSent_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("relay on, 300") << QByteArray("[RELAIS1]\nVerzEin=300\n") << "edit_relais_verz_ein";
        QTest::newRow("sounder off, 256") << QByteArray("[PIEZO]\nVerzAus=256\n") << "edit_piezo_verz_aus";
        QTest::newRow("relay off, 100000") << QByteArray("[RELAIS1]\nVerzAus=100000\n") << "edit_relais_verz_aus";
    }

    void aDelayBeyondAByteIsSavedButNotSent()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        const config::ConfigFileValues opened = config::parseConfigFile(configFile(body));
        config::SettingsModel model;
        model.loadConfigFileValues(opened);
        model.updatePanel(QStringLiteral("ffnen1Click"));

        const config::FileValuesBuild saved = model.fileValues(QStringLiteral(KORVAX_VERSION));
        QVERIFY2(saved.values, qPrintable(saved.invalidField));
        QCOMPARE(saved.values->relayDelayOn, opened.relayDelayOn);
        QCOMPARE(saved.values->relayDelayOff, opened.relayDelayOff);
        QCOMPARE(saved.values->piezoDelayOn, opened.piezoDelayOn);
        QCOMPARE(saved.values->piezoDelayOff, opened.piezoDelayOff);

        const protocol::FrameBuild frame = model.configFrame();
        QVERIFY(!frame.report);
        QCOMPARE(frame.invalidField, field);
    }
};

QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
