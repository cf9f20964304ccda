// The settings model without a window: what a configuration answer or a configuration file
// leaves in the settings, and what "Schreiben" and "Speichern" make of them. The rules of
// the pages work on the values held, so a load keeps what the device or the file gave
// unless a rule is due, and a rule that is due sets the value it gives exactly.

#include "FrameBytes.h"
#include "ModelSteps.h"
#include "RangeCases.h"
#include "SampleSettings.h"
#include "settings/ConfigFile.h"
#include "settings/SettingsModel.h"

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

// The settings by their controls' names, as text.
QMap<QString, QString> fieldsOf(const config::DeviceSettings& s)
{
    const auto n = [](double v) { return QString::number(v); };
    return {{"CB_Messbereich", n(s.CB_Messbereich)}, {"cellConstant", n(s.cellConstant)},
            {"FSE_ZK", n(s.FSE_ZK)}, {"RB_TK_LIN", n(s.RB_TK_LIN)}, {"SE_TK_LIN", n(s.SE_TK_LIN)},
            {"RB_RT_25", n(s.RB_RT_25)}, {"RB_Ohm", n(s.RB_Ohm)},
            {"FloatSpinEdit_r_min", n(s.FloatSpinEdit_r_min)}, {"FloatSpinEdit_r_max", n(s.FloatSpinEdit_r_max)},
            {"FloatSpinEdit_g_min", n(s.FloatSpinEdit_g_min)}, {"FloatSpinEdit_g_max", n(s.FloatSpinEdit_g_max)},
            {"CB_relias_quelle", n(s.CB_relias_quelle)}, {"CB_relais_funktion", n(s.CB_relais_funktion)},
            {"FloatSpinEdit_relais_min", n(s.FloatSpinEdit_relais_min)},
            {"FloatSpinEdit_relais_max", n(s.FloatSpinEdit_relais_max)},
            {"CB_Relais_Invert", n(s.CB_Relais_Invert)},
            {"edit_relais_verz_ein", s.edit_relais_verz_ein}, {"edit_relais_verz_aus", s.edit_relais_verz_aus},
            {"cbPiezoAktiv", n(s.cbPiezoAktiv)}, {"cb_piezo_alarm", n(s.cb_piezo_alarm)},
            {"FloatSpinEdit_piezo_min", n(s.FloatSpinEdit_piezo_min)},
            {"FloatSpinEdit_piezo_max", n(s.FloatSpinEdit_piezo_max)},
            {"edit_piezo_verz_ein", s.edit_piezo_verz_ein}, {"edit_piezo_verz_aus", s.edit_piezo_verz_aus},
            {"CB_analog_quelle", n(s.CB_analog_quelle)}, {"CB_AnalogOut", n(s.CB_AnalogOut)}};
}

using Model = config::SettingsModel;

// "1" / "0" per cell-constant button: enabled; "r", "b" or "." per button: the colour of
// its caption.
QString enabledMask(const Model& model)
{
    QString mask;
    for (const config::CellButtonState& button : model.cellConstantButtons())
        mask += button.enabled ? '1' : '0';
    return mask;
}

QString colourMask(const Model& model)
{
    QString mask;
    for (const config::CellButtonState& button : model.cellConstantButtons())
        mask += button.colour == config::CaptionColour::Red    ? 'r'
                : button.colour == config::CaptionColour::Blue ? 'b'
                                                               : '.';
    return mask;
}

void verifyLimits(const Model& model, config::SwitchPointEdit edit, int decimals, double minimum,
                  double maximum)
{
    const config::EditLimits limits = model.pointLimits(edit);
    const QString which = QStringLiteral("edit %1: ").arg(int(edit));
    QVERIFY2(limits.decimals == decimals, qPrintable(which + QString::number(limits.decimals)));
    QVERIFY2(qFuzzyCompare(1 + limits.minimum, 1 + minimum),
             qPrintable(which + QStringLiteral("min %1").arg(limits.minimum)));
    QVERIFY2(qFuzzyCompare(1 + limits.maximum, 1 + maximum),
             qPrintable(which + QStringLiteral("max %1").arg(limits.maximum)));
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

    // The operator's steps on the model alone: the last step's refreshes (tags in order;
    // a refresh logs its tag before the rules it runs set values, whose handlers refresh in
    // turn), whether the change mark shows, and the settings named ("NAME=VALUE").
    void operatorStepsFollowTheRules_data()
    {
        QTest::addColumn<QStringList>("before");  // steps whose effects are not looked at
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("refreshes");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("settings");
        const QStringList none;
        QTest::newRow("5.000µS: red upper 1500 under 2000 moves the lower to 1490")
            << none << "enter FloatSpinEdit_r_max 1500"
            << QStringList{"edit_r_minChange", "edit_r_maxChange"} << true
            << QStringList{"FloatSpinEdit_r_min=1490", "FloatSpinEdit_r_max=1500"};
        QTest::newRow("5.000µS: green lower 3000 at 3000 moves the upper to 3010")
            << none << "enter FloatSpinEdit_g_min 3000"
            << QStringList{"edit_g_maxExit", "edit_g_minExit"} << true
            << QStringList{"FloatSpinEdit_g_max=3010"};
        QTest::newRow("10µS: sounder lower 5 at 5 moves the upper to 5,1")
            << QStringList{"pick CB_Messbereich 13", "enter FloatSpinEdit_piezo_max 5"}
            << "enter FloatSpinEdit_piezo_min 5"
            << QStringList{"edit_piezo_maxChange", "edit_piezo_minChange"} << true
            << QStringList{"FloatSpinEdit_piezo_min=5", "FloatSpinEdit_piezo_max=5.1"};
        QTest::newRow("pulses: invert off, points 0 to full scale, delays 0")
            << QStringList{"box CB_Relais_Invert on", "type edit_relais_verz_ein 12"}
            << "pick CB_relais_funktion 1"
            << QStringList{"CB_relias_quelleExit", "CB_Relais_InvertChange", "edit_relais_minChange"}
            << true
            << QStringList{"CB_Relais_Invert=0", "FloatSpinEdit_relais_min=0",
                           "FloatSpinEdit_relais_max=5000", "edit_relais_verz_ein=0"};
        QTest::newRow("pulses on Temperatur reach 100")
            << QStringList{"pick CB_relias_quelle 1"} << "pick CB_relais_funktion 1"
            << QStringList{"CB_relias_quelleExit", "edit_relais_minChange", "edit_relais_maxChange"} << true
            << QStringList{"FloatSpinEdit_relais_min=0", "FloatSpinEdit_relais_max=100"};
        QTest::newRow("pulses switched to LF reach the full scale")
            << QStringList{"pick CB_relias_quelle 1", "pick CB_relais_funktion 1"}
            << "pick CB_relias_quelle 0"
            << QStringList{"CB_relias_quelleChange", "edit_relais_maxChange"} << true
            << QStringList{"FloatSpinEdit_relais_max=5000"};
        QTest::newRow("a range forces its cell constant")
            << none << "pick CB_Messbereich 13"
            << QStringList{"edit_r_minChange", "edit_relais_minChange", "edit_relais_maxChange",
                           "edit_r_maxChange", "edit_g_maxExit", "edit_piezo_minChange",
                           "edit_piezo_minChange", "edit_piezo_maxChange", "CB_MessbereichChange"}
            << true << QStringList{"cellConstant=2", "FloatSpinEdit_r_max=10"};
        QTest::newRow("a cell constant the range does not allow")
            << QStringList{"pick CB_Messbereich 0"} << "choose RB_ZK_001" << none << false
            << QStringList{"cellConstant=0"};
        QTest::newRow("the alarm box hides the off delay, which keeps its value")
            << QStringList{"type edit_piezo_verz_aus <7"} << "box cb_piezo_alarm on" << none << true
            << QStringList{"cb_piezo_alarm=1", "edit_piezo_verz_aus=7"};
        QTest::newRow("a delay takes 25, not 253")
            << QStringList{"type edit_relais_verz_aus <25"} << "type edit_relais_verz_aus 3" << none
            << true << QStringList{"edit_relais_verz_aus=25"};
        QTest::newRow("a delay refuses a comma and a point")
            << none << "type edit_piezo_verz_ein ,." << none << true
            << QStringList{"edit_piezo_verz_ein=0"};
        QTest::newRow("leaving a delay field refreshes and changes nothing")
            << none << "leave edit_relais_verz_ein" << QStringList{"edit_relais_verz_einExit"}
            << false << QStringList{"edit_relais_verz_ein=0"};
        QTest::newRow("measuring resistance changes no setting")
            << none << "choose RB_Ohm" << none << false << QStringList{"RB_Ohm=1"};
    }

    void operatorStepsFollowTheRules()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, step);
        QFETCH(QStringList, refreshes);
        QFETCH(bool, changed);
        QFETCH(QStringList, settings);
        config::SettingsModel model;
        for (const QString& earlier : before)
            modelsteps::run(model, earlier);
        QStringList tags;
        bool marked = false;
        model.refreshing = [&tags](const QString& tag) { tags << tag; };
        model.settingsChanged = [&marked] { marked = true; };
        model.modifiedMark = [&marked] { marked = true; };

        modelsteps::run(model, step);

        QVERIFY2(tags == refreshes, qPrintable(tags.join(' ')));
        QCOMPARE(marked, changed);
        const QMap<QString, QString> fields = fieldsOf(model.settings());
        for (const QString& expected : settings) {
            const QString name = expected.section('=', 0, 0);
            QVERIFY2(fields.contains(name), qPrintable(name));
            QCOMPARE(name + '=' + fields.value(name), expected);
        }
    }

    // Every range brings its values, the cell constants it allows with their colours and
    // its forced choice, and the decimals and limits of all eight switch points; the relay
    // on "Temperatur" takes whole degrees 0 to 100 whatever the range.
    void everyRangeBringsItsLimitsAndCellConstants_data() { rangecases::addRangeRows(); }

    void everyRangeBringsItsLimitsAndCellConstants()
    {
        const rangecases::RangeRow row = rangecases::fetchRangeRow();

        Model model;
        model.pick(Model::List::Range, row.index == 11 ? 12 : 11);
        QCOMPARE(model.settings().cellConstant, 2);
        model.pick(Model::List::Range, row.index);

        QCOMPARE(model.range().fullScale, row.fullScale);
        QCOMPARE(model.range().decimals, row.decimals);
        QCOMPARE(model.range().nanoSiemensPerUnit, row.nanoSiemensPerUnit);
        QCOMPARE(model.range().unit, row.unit);
        QCOMPARE(model.range().step, row.upperMin / 2);
        QCOMPARE(enabledMask(model), row.enabled);
        QCOMPARE(colourMask(model), row.colours);
        QCOMPARE(model.settings().cellConstant, row.selectionFromZk001);

        const double f = row.fullScale;
        verifyLimits(model, config::RedMin, row.decimals, 0, row.redLowerMax);
        verifyLimits(model, config::RedMax, row.decimals, row.upperMin, f);
        verifyLimits(model, config::GreenMin, row.decimals, 0, f);
        verifyLimits(model, config::GreenMax, row.decimals, row.upperMin, f);
        verifyLimits(model, config::RelayMin, row.decimals, 0, f);
        verifyLimits(model, config::RelayMax, row.decimals, row.upperMin, f);
        verifyLimits(model, config::PiezoMin, row.decimals, 0, f);
        verifyLimits(model, config::PiezoMax, row.decimals, row.upperMin, f);

        model.pick(Model::List::RelaySource, 1);
        verifyLimits(model, config::RelayMin, 0, 0, 100);
        verifyLimits(model, config::RelayMax, 0, 5, 100);
        verifyLimits(model, config::PiezoMax, row.decimals, row.upperMin, f);
    }

    void aRangeForcesItsCellConstant_data() { rangecases::addForcedCellConstantRows(); }

    void aRangeForcesItsCellConstant()
    {
        QFETCH(int, selected);
        QFETCH(int, range);
        QFETCH(int, expected);
        Model model;
        model.pick(Model::List::Range, 10);  // all three allowed
        model.choose(Model::Choice(int(Model::Choice::ZK_1) + selected));
        QCOMPARE(model.settings().cellConstant, selected);
        model.pick(Model::List::Range, range);
        QCOMPARE(model.settings().cellConstant, expected);
        for (int button = 0; button < 3; ++button)
            QCOMPARE(model.isChecked(Model::Choice(int(Model::Choice::ZK_1) + button)),
                     button == expected);
    }

    // A smaller range brings the points down to its limits, and the clamped points push
    // their partners as an edit would.
    void aSmallerRangeClampsThePoints()
    {
        Model model;
        QStringList refreshes;
        model.refreshing = [&refreshes](const QString& tag) { refreshes << tag; };
        model.pick(Model::List::Range, 10);  // "100µS"
        const config::DeviceSettings s = model.settings();
        QCOMPARE(s.FloatSpinEdit_r_max, 100.0);
        QCOMPARE(s.FloatSpinEdit_r_min, 99.0);  // below the full scale by the span
        // The sounder's lower point reached the full scale first; the upper point's clamp
        // then pushed it one span below.
        QCOMPARE(s.FloatSpinEdit_piezo_min, 99.0);
        QCOMPARE(s.FloatSpinEdit_piezo_max, 100.0);
        QVERIFY(refreshes.contains(QStringLiteral("edit_r_maxChange")));
        QCOMPARE(refreshes.last(), QStringLiteral("CB_MessbereichChange"));
    }

    void theRelayFollowsTheTemperature_data() { rangecases::addRelayTemperatureRows(); }

    void theRelayFollowsTheTemperature()
    {
        QFETCH(int, range);
        QFETCH(double, lower);
        QFETCH(double, upper);
        Model model;
        model.pick(Model::List::Range, range);
        const config::TActiveRange r = model.range();
        model.pick(Model::List::RelaySource, 1);
        QVERIFY(model.relayFollowsTemperature());
        QCOMPARE(model.settings().FloatSpinEdit_relais_min, lower);
        QCOMPARE(model.settings().FloatSpinEdit_relais_max, upper);
        model.applyMeasuringRange();
        verifyLimits(model, config::RelayMin, 0, 0, 100);
        verifyLimits(model, config::RelayMax, 0, 5, 100);

        model.pick(Model::List::RelaySource, 0);
        verifyLimits(model, config::RelayMin, r.decimals, 0, r.fullScale);
        verifyLimits(model, config::RelayMax, r.decimals, 2 * r.step, r.fullScale);
    }

    void aPickedRelaySourceClampsAtOnce_data() { rangecases::addRelaySourceRuleRows(); }

    void aPickedRelaySourceClampsAtOnce()
    {
        QFETCH(double, lowerStart);
        QFETCH(double, upperStart);
        QFETCH(QString, typedUpper);
        QFETCH(double, lowerEnd);
        QFETCH(double, upperEnd);
        Model model;
        model.enterPoint(config::RelayMin, lowerStart);
        model.enterPoint(config::RelayMax, upperStart);
        model.pick(Model::List::RelaySource, 1);
        QCOMPARE(model.pointLimits(config::RelayMax).maximum, 100.0);
        if (!typedUpper.isEmpty())
            model.enterPoint(config::RelayMax, typedUpper.toDouble());
        QCOMPARE(model.settings().FloatSpinEdit_relais_min, lowerEnd);
        QCOMPARE(model.settings().FloatSpinEdit_relais_max, upperEnd);
    }

    void theRelayLimitsFollowTheSource_data() { rangecases::addRelayLimitRows(); }

    void theRelayLimitsFollowTheSource()
    {
        const rangecases::RelayLimitRow row = rangecases::fetchRelayLimitRow();
        Model model;
        model.pick(Model::List::Range, row.range);
        model.pick(Model::List::RelaySource, 1 - row.picked);
        model.pick(Model::List::RelayFunction, row.function);
        if (row.function == 0) {
            model.enterPoint(config::RelayMax, row.upperStart);
            model.enterPoint(config::RelayMin, row.lowerStart);
        }
        model.pick(Model::List::RelaySource, row.picked);
        for (const config::SwitchPointEdit edit : {config::RelayMin, config::RelayMax}) {
            QCOMPARE(model.pointLimits(edit).decimals, row.decimals);
            QCOMPARE(model.pointLimits(edit).maximum, row.maximum);
        }
        QCOMPARE(model.settings().FloatSpinEdit_relais_min, row.lowerEnd);
        QCOMPARE(model.settings().FloatSpinEdit_relais_max, row.upperEnd);
    }

    // Code may leave the range list without an item: the range and the limits stay, every
    // cell constant may be chosen, and the frame refuses the settings until a range is
    // picked again.
    void noRangeKeepsTheRangeAndAllowsEveryCellConstant()
    {
        Model model;
        model.pick(Model::List::Range, 11);  // "50µS": ZK 001
        const config::TActiveRange before = model.range();
        const config::EditLimits redMax = model.pointLimits(config::RedMax);
        model.selectItem(Model::List::Range, -1);
        QCOMPARE(model.item(Model::List::Range), -1);
        QVERIFY(model.range() == before);
        QCOMPARE(enabledMask(model), QStringLiteral("111"));
        QCOMPARE(colourMask(model), QStringLiteral("..."));
        QCOMPARE(model.settings().cellConstant, 2);
        QCOMPARE(model.pointLimits(config::RedMax).maximum, redMax.maximum);
        model.choose(Model::Choice::ZK_1);
        QCOMPARE(model.settings().cellConstant, 0);
        QCOMPARE(model.configFrame().invalidField, QStringLiteral("CB_Messbereich"));

        // The operator's pick of "no item" is no pick.
        model.pick(Model::List::Range, 5);
        model.pick(Model::List::Range, -1);
        QCOMPARE(model.item(Model::List::Range), 5);
    }

    // Every entry point runs its whole chain before the view hears of it, once.
    void theViewHearsOnceAChainHasEnded_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("a range with pushes and clamps") << "pick CB_Messbereich 13";
        QTest::newRow("a push") << "enter FloatSpinEdit_r_max 1500";
        QTest::newRow("pulses") << "pick CB_relais_funktion 1";
        QTest::newRow("a typed delay") << "type edit_relais_verz_ein 1";
        QTest::newRow("a refresh on exit") << "leave edit_relais_verz_ein";
    }

    void theViewHearsOnceAChainHasEnded()
    {
        QFETCH(QString, step);
        Model model;
        int settled = 0;
        int refreshesUnderWay = 0;
        bool settledMidChain = false;
        model.refreshing = [&](const QString&) { ++refreshesUnderWay; };
        model.refreshed = [&] { --refreshesUnderWay; };
        model.settled = [&] {
            ++settled;
            settledMidChain = settledMidChain || refreshesUnderWay != 0;
        };
        modelsteps::run(model, step);
        QCOMPARE(settled, 1);
        QVERIFY(!settledMidChain);
    }

    // What shows besides the settings: the sounder's controls while it is active, its off
    // delay while the alarm is off, the relay's switch points while the function is
    // "Schaltpunkte"; an item a list does not hold changes nothing.
    void statesFollowTheSettings()
    {
        config::SettingsModel model;
        QVERIFY(model.sounderControlsEnabled());
        QVERIFY(model.sounderOffDelayShown());
        QVERIFY(model.relaySwitchPointControlsShown());
        modelsteps::run(model, "box cbPiezoAktiv off");
        QVERIFY(!model.sounderControlsEnabled());
        QCOMPARE(model.settings().FloatSpinEdit_piezo_min, 4500.0);
        modelsteps::run(model, "box cb_piezo_alarm on");
        QVERIFY(!model.sounderOffDelayShown());
        modelsteps::run(model, "pick CB_relais_funktion 1");
        QVERIFY(!model.relaySwitchPointControlsShown());
        bool changed = false;
        model.settingsChanged = [&changed] { changed = true; };
        modelsteps::run(model, "pick CB_relais_funktion 5");  // no such item
        QVERIFY(!model.relaySwitchPointControlsShown());
        QVERIFY(!changed);
        model.settingsChanged = nullptr;
        modelsteps::run(model, "pick CB_relais_funktion 0");
        QVERIFY(model.relaySwitchPointControlsShown());

        modelsteps::run(model, "pick CB_Messbereich 0");  // "200mS": only ZK 1
        QVERIFY(model.cellConstantEnabled(0));
        QVERIFY(!model.cellConstantEnabled(2));
        const config::EditLimits redLower = model.pointLimits(config::RedMin);
        QCOMPARE(redLower.decimals, 1);
        QCOMPARE(redLower.maximum, 199.0);  // the full scale less the span 1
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
