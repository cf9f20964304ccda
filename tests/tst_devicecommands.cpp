// The device commands of the main window's buttons, reading and writing the
// configuration, and loading a configuration answer back into the settings controls.

#include "FrameBytes.h"
#include "SampleSettings.h"
#include "SettingsWindow.h"
#include "device/MeasuringRange.h"
#include "tools/TForm2.h"
#include "widgets/FloatSpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(config::DeviceSettings)

class TestDeviceCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preferences_ = std::make_unique<TemporaryPreferences>(); }

    void commandButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("expected");
        const int Z = 0x5A, E = 0x45, V = 0x56;
        QTest::newRow("Get") << "BtnGetMesswert" << report({0, 'B', 1, 'M'});
        QTest::newRow("Get Version") << "BtnGetVersion" << report({0, 0x42, 0x01, 0x76});
        QTest::newRow("0mA") << "Btn0mA" << report({0, 'B', 7, Z, E, V, 'T', 'A', 0x00, 0});
        QTest::newRow("4mA") << "Btn4mA" << report({0, 'B', 7, Z, E, V, 'T', 'A', 0x28, 0});
        QTest::newRow("10mA") << "Btn10mA" << report({0, 'B', 7, Z, E, V, 'T', 'A', 0x64, 0});
        QTest::newRow("20mA") << "Btn20mA"
                              << report({0, 0x42, 0x07, 0x5A, 0x45, 0x56, 0x54, 0x41, 0xC8, 0});
        QTest::newRow("Messwert (analogue)") << "BtnMesswert" << report({0, 'B', 7, Z, E, V, 'M'});
        QTest::newRow("Messwert (frequency)")
            << "BtnMesswert2" << report({0, 'B', 7, Z, E, V, 'M'});
        QTest::newRow("Set Freq. 100") << "BtnSetFrq"
                                       << report({0, 'B', 8, Z, E, V, 'T', 'f', 0x03, 0xE8, 0});
        QTest::newRow("Lesen") << "BtnLesen" << report({0, 'B', 1, 'R', 'R'});
        QTest::newRow("Schreiben") << "BtnSchreiben"
                                   << frametest::asBytes(frameOf(config::DeviceSettings{}));
    }

    // Connected: exactly one report with the command's bytes. Not connected: nothing is
    // sent and nothing changes, neither polling nor the log nor the dialog.
    void commandButtons()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, expected);
        {
            Window w;
            QVERIFY(!w.form.EasyHID1->IsConnected());
            QVERIFY(w.form.AutoGetActive());
            const QStringList log = w.logLines();
            QTest::mouseClick(w.child<QPushButton>(qPrintable(button)), Qt::LeftButton);
            QCOMPARE(w.api.writeCalls(), 0);
            QVERIFY(w.form.AutoGetActive());
            QCOMPARE(w.logLines(), log);
            QVERIFY(w.windows.Form2().isHidden());
            QVERIFY(w.dialogs.warnings.isEmpty());
        }
        Window w;
        QVERIFY(w.connect());
        const int before = w.api.writeCalls();
        w.child<QPushButton>(qPrintable(button))->click();
        QCOMPARE(w.api.writeCalls(), before + 1);
        QCOMPARE(w.api.written().last().toHex(' '), expected.toHex(' '));
    }

    void frequencyTest_data()
    {
        QTest::addColumn<int>("entered");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::newRow("3 Hz") << 3 << 0x00 << 0x1E;
        QTest::newRow("below the minimum") << 1 << 0x00 << 0x1E;
        QTest::newRow("6553 Hz") << 6553 << 0xFF << 0xFA;
        QTest::newRow("above the maximum") << 7000 << 0xFF << 0xFA;
    }

    void frequencyTest()
    {
        QFETCH(int, entered);
        QFETCH(int, high);
        QFETCH(int, low);
        Window w;
        QVERIFY(w.connect());
        w.pages.SpinEditFreq1->setValue(entered);
        w.pages.BtnSetFrq->click();
        QCOMPARE(w.api.written().last().toHex(' '),
                 report({0, 'B', 8, 'Z', 'E', 'V', 'T', 'f', high, low, 0}).toHex(' '));
    }

    void lesenForgetsTheFileAndStopsPolling()
    {
        Window w;
        auto* speichern = w.child<QAction>("Speichern1");
        auto* filePanel = w.child<QLabel>("StatusPanel1");
        w.form.CurrentConfigFile = QStringLiteral("anlage.zev");
        filePanel->setText(w.form.CurrentConfigFile);
        speichern->setEnabled(true);

        // Not connected: nothing changes.
        w.child<QPushButton>("BtnLesen")->click();
        QCOMPARE(w.form.CurrentConfigFile, QStringLiteral("anlage.zev"));
        QCOMPARE(filePanel->text(), QStringLiteral("anlage.zev"));
        QVERIFY(speichern->isEnabled());

        QVERIFY(w.connect());
        w.form.setAutoGetActive(true);
        w.child<QPushButton>("BtnLesen")->click();
        QVERIFY(w.form.CurrentConfigFile.isEmpty());
        QVERIFY(filePanel->text().isEmpty());
        QVERIFY(!speichern->isEnabled());
        QVERIFY(!w.form.AutoGetActive());
        QVERIFY(!w.child<QTimer>("GetTimer")->isActive());
    }

    void schreibenSendsTheFrameOfTheControls()
    {
        Window w;
        QVERIFY(w.connect());
        w.form.setAutoGetActive(true);
        w.child<LogView>("Memo_Log")->appendPlainText(QStringLiteral("older line"));
        const int before = w.api.writeCalls();

        w.child<QPushButton>("BtnSchreiben")->click();

        QVERIFY(w.dialogs.warnings.isEmpty());
        QCOMPARE(w.api.writeCalls(), before + 1);
        const QByteArray sent = w.api.written().last();
        QCOMPARE(sent.left(8).toHex(' '), QByteArray("00 42 3a 57 01 01 10 05"));
        QVERIFY(!w.form.AutoGetActive());
        const QStringList log = w.logLines();
        QCOMPARE(log.size(), 10);  // the log was cleared first
        QCOMPARE(log.first(), QStringLiteral("Sende Config:"));
        QVERIFY(log.last().startsWith(QStringLiteral("HEXS:3A5701011005")));

        // The frame the measurement check compares with is the same one.
        const std::optional<protocol::HidReport> again = w.form.buildConfigFrame();
        QVERIFY(again);
        QCOMPARE(frametest::asBytes(*again).toHex(' '), sent.toHex(' '));
        QCOMPARE(w.logLines().size(), 20);
    }

    void schreibenRefusesADelayTheFrameCannotCarry_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("300") << "edit_piezo_verz_ein" << "300"
                             << "Die Einschaltverzögerung des Signalgebers";
        QTest::newRow("empty") << "edit_relais_verz_aus" << ""
                               << "Die Ausschaltverzögerung des Relais";
        QTest::newRow("256") << "edit_relais_verz_ein" << "256"
                             << "Die Einschaltverzögerung des Relais";
        QTest::newRow("sign") << "edit_piezo_verz_aus" << "-1"
                              << "Die Ausschaltverzögerung des Signalgebers";
    }

    // Refused before anything changes: nothing sent, polling and log as they were.
    void schreibenRefusesADelayTheFrameCannotCarry()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        Window w;
        QVERIFY(w.connect());
        w.child<QLineEdit>(qPrintable(field))->setText(text);  // stops polling, as any edit
        w.form.setAutoGetActive(true);
        w.child<LogView>("Memo_Log")->setPlainText(QStringLiteral("older line"));
        const int before = w.api.writeCalls();

        w.child<QPushButton>("BtnSchreiben")->click();

        QCOMPARE(w.dialogs.warnings.size(), 1);
        const QString expected = named + QStringLiteral(" ist keine ganze Zahl von 0 bis 255.");
        QVERIFY2(w.dialogs.warnings.first().startsWith(expected), qPrintable(w.dialogs.warnings.first()));
        QCOMPARE(w.api.writeCalls(), before);
        QVERIFY(w.form.AutoGetActive());
        QCOMPARE(w.logLines(), QStringList{QStringLiteral("older line")});
        QVERIFY(!w.form.buildConfigFrame());
        QCOMPARE(w.logLines(), QStringList{QStringLiteral("older line")});
    }

    void defaultFrameLoadsBackIntoEveryControl()
    {
        Window w;
        SettingsPages& p = w.pages;
        const config::DeviceSettings defaults = w.held.settings();
        const std::optional<protocol::HidReport> frame = w.form.buildConfigFrame();
        QVERIFY(frame);

        // Every control away from its default.
        p.RB_Ohm->setChecked(true);
        p.CB_Messbereich->setCurrentIndex(10);
        p.RB_ZK_01->setChecked(true);
        p.RB_TK_LIN->setChecked(true);
        p.SE_TK_LIN->setValue(3.5);
        p.FSE_ZK->setValue(-7.2);
        p.RB_RT_20->setChecked(true);
        p.FloatSpinEdit_r_min->setValue(1);
        p.FloatSpinEdit_r_max->setValue(2);
        p.FloatSpinEdit_g_min->setValue(3);
        p.FloatSpinEdit_g_max->setValue(4);
        p.cbPiezoAktiv->setChecked(false);
        p.cb_piezo_alarm->setChecked(true);
        p.FloatSpinEdit_piezo_min->setValue(5);
        p.FloatSpinEdit_piezo_max->setValue(6);
        p.edit_piezo_verz_ein->setText(QStringLiteral("7"));
        p.edit_piezo_verz_aus->setText(QStringLiteral("8"));
        p.CB_relias_quelle->setCurrentIndex(1);
        p.CB_relais_funktion->setCurrentIndex(1);
        p.CB_Relais_Invert->setChecked(true);
        p.FloatSpinEdit_relais_min->setValue(9);
        p.FloatSpinEdit_relais_max->setValue(10);
        p.edit_relais_verz_ein->setText(QStringLiteral("11"));
        p.edit_relais_verz_aus->setText(QStringLiteral("12"));
        p.CB_analog_quelle->setCurrentIndex(0);
        p.CB_AnalogOut->setCurrentIndex(1);
        QVERIFY(describe(w.held.settings()) != describe(defaults));

        w.child<LogView>("Memo_Log")->clear();
        w.form.LoadConfigFrame(*frame);

        QCOMPARE(describe(w.held.settings()), describe(defaults));
        QCOMPARE(w.held.range().fullScale, 5000);
        // The handlers that the load runs refresh the pages in between.
        QStringList pointLines = w.logLines();
        QVERIFY(pointLines.removeAll(QStringLiteral("UpdateDaten aufruf")) > 0);
        QCOMPARE(pointLines, (QStringList{
                                   QStringLiteral("LED rot min in 1/10 µS: 20000"),
                                   QStringLiteral("LED rot max in 1/10 µS: 50000"),
                                   QStringLiteral("LED gruen min in 1/10 µS: 0"),
                                   QStringLiteral("LED gruen max in 1/10 µS: 30000"),
                                   QStringLiteral("Piezo min in 1/10 µS: 45000"),
                                   QStringLiteral("Piezo max in 1/10 µS: 50000"),
                                   QStringLiteral("Relais min in 1/10 µS: 45000"),
                                   QStringLiteral("Relais max in 1/10 µS: 50000"),
                               }));
    }

    // A fine range with the relay on temperature: the answer's range and the cell constant
    // it forces decide the conversion, and the relay's temperatures are not clipped to the
    // conductivity limits of the range.
    void frameOfAFineRangeLoadsBack()
    {
        Window w;
        SettingsPages& p = w.pages;
        p.CB_Messbereich->setCurrentIndex(13);  // "10µS", two decimals, ZK 001 forced
        p.FloatSpinEdit_r_min->setValue(2.55);
        p.FloatSpinEdit_r_max->setValue(7.5);
        p.FloatSpinEdit_g_min->setValue(0.05);
        p.FloatSpinEdit_g_max->setValue(9.95);
        p.FloatSpinEdit_piezo_min->setValue(3);
        p.FloatSpinEdit_piezo_max->setValue(7);
        p.CB_relias_quelle->setCurrentIndex(1);
        w.form.ApplyMeasuringRange();  // the relay limits follow the source from here
        p.FloatSpinEdit_relais_min->setValue(50);
        p.FloatSpinEdit_relais_max->setValue(80);
        p.FSE_ZK->setValue(-1.5);
        p.SE_TK_LIN->setValue(6.0);
        p.RB_TK_LIN->setChecked(true);
        p.CB_Relais_Invert->setChecked(true);
        p.cb_piezo_alarm->setChecked(true);
        p.edit_piezo_verz_ein->setText(QStringLiteral("250"));
        p.edit_relais_verz_aus->setText(QStringLiteral("17"));
        p.CB_analog_quelle->setCurrentIndex(0);
        p.CB_AnalogOut->setCurrentIndex(1);
        const config::DeviceSettings sent = w.held.settings();
        QCOMPARE(sent.cellConstant, 2);
        QCOMPARE(sent.FloatSpinEdit_relais_max, 80.0);
        const std::optional<protocol::HidReport> frame = w.form.buildConfigFrame();
        QVERIFY(frame);

        p.CB_relias_quelle->setCurrentIndex(0);
        p.CB_Messbereich->setCurrentIndex(5);
        p.CB_analog_quelle->setCurrentIndex(1);
        w.form.LoadConfigFrame(*frame);

        QCOMPARE(describe(w.held.settings()), describe(sent));
        QVERIFY(w.logLines().contains(QStringLiteral("LED rot min in 1/10 µS: 2550")));
    }

    void codesThatNameNothingLeaveControlsAlone_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("value");
        QTest::newRow("cell constant 11") << 6 << 0x06 << 0x06;
        QTest::newRow("range 20") << 7 << 0xFF << 20;
        QTest::newRow("range 255") << 7 << 0xFF << 255;
        QTest::newRow("relay function 3") << 42 << 0x06 << 0x06;
        QTest::newRow("relay function 2") << 42 << 0x06 << 0x04;
        QTest::newRow("analogue span 3") << 53 << 0x06 << 0x06;
        QTest::newRow("analogue span 2") << 53 << 0x06 << 0x04;
    }

    void codesThatNameNothingLeaveControlsAlone()
    {
        QFETCH(int, byte);
        QFETCH(int, mask);
        QFETCH(int, value);
        Window w;
        SettingsPages& p = w.pages;
        // The frame: "100µS" (all cell constants allowed) with ZK 01, "Impulse prop
        // Messwert", "4..20mA".
        p.CB_Messbereich->setCurrentIndex(10);
        p.RB_ZK_01->setChecked(true);
        p.CB_relais_funktion->setCurrentIndex(1);
        p.CB_AnalogOut->setCurrentIndex(1);
        std::optional<protocol::HidReport> frame = w.form.buildConfigFrame();
        QVERIFY(frame);
        const auto at = static_cast<size_t>(byte);
        (*frame)[at] = static_cast<unsigned char>(((*frame)[at] & ~mask) | value);

        // The controls now: "200µS" with ZK 1, "Schaltpunkte", "0..20mA".
        p.CB_Messbereich->setCurrentIndex(9);
        p.RB_ZK_1->setChecked(true);
        p.CB_relais_funktion->setCurrentIndex(0);
        p.CB_AnalogOut->setCurrentIndex(0);
        w.form.LoadConfigFrame(*frame);

        const bool rangeKept = byte == 7;
        QCOMPARE(p.CB_Messbereich->currentIndex(), rangeKept ? 9 : 10);
        QCOMPARE(w.held.range().fullScale, rangeKept ? 200 : 100);
        QCOMPARE(w.held.settings().cellConstant, byte == 6 ? 0 : 1);
        QCOMPARE(p.CB_relais_funktion->currentIndex(), byte == 42 ? 0 : 1);
        QCOMPARE(p.CB_AnalogOut->currentIndex(), byte == 53 ? 0 : 1);
    }

    void pointOutsideTheLimitsIsClipped()
    {
        Window w;
        std::optional<protocol::HidReport> frame = w.form.buildConfigFrame();
        QVERIFY(frame);
        // Red upper point 10,000,000 tenths of a microsiemens: far above "5.000µS".
        const qint32 n = 10000000;
        for (int i = 0; i < 4; ++i)
            (*frame)[static_cast<size_t>(19 + i)] = static_cast<unsigned char>(n >> (8 * i));
        w.form.LoadConfigFrame(*frame);
        QCOMPARE(w.pages.FloatSpinEdit_r_max->value(), 5000.0);
        QVERIFY(w.logLines().contains(QStringLiteral("LED rot max in 1/10 µS: 10000000")));
        // What goes back to the device is the limit, not the number read.
        QCOMPARE(frametest::le32(*w.form.buildConfigFrame(), 19), 50000);
    }

    // Whatever the controls held before, loading a frame restores the settings it was
    // built from, and building from the controls again gives the same frame.
    void frameLoadsBackThroughTheControls_data()
    {
        QTest::addColumn<config::DeviceSettings>("settings");
        QTest::newRow("defaults") << config::DeviceSettings{};

        config::DeviceSettings a = inRange(k10uS, 1);  // rule E keeps ZK 01
        a.FSE_ZK = -12.0;
        a.RB_TK_LIN = true;
        a.SE_TK_LIN = 6.0;
        a.RB_RT_25 = false;
        a.RB_Ohm = true;
        a.FloatSpinEdit_r_min = 0.05;
        a.FloatSpinEdit_r_max = 9.95;
        a.FloatSpinEdit_g_min = 1.23;
        a.FloatSpinEdit_g_max = 10;
        a.CB_relias_quelle = 1;
        a.FloatSpinEdit_relais_min = 5;
        a.FloatSpinEdit_relais_max = 100;
        a.CB_Relais_Invert = true;
        a.edit_relais_verz_ein = "250";
        a.edit_relais_verz_aus = "1";
        a.cbPiezoAktiv = false;
        a.cb_piezo_alarm = true;
        a.FloatSpinEdit_piezo_min = 3;
        a.FloatSpinEdit_piezo_max = 10;
        a.edit_piezo_verz_ein = "17";
        a.edit_piezo_verz_aus = "255";
        a.CB_analog_quelle = 0;
        a.CB_AnalogOut = 1;
        QTest::newRow("everything changed, 10 µS, ZK 01") << a;

        config::DeviceSettings b = inRange(k500nS, 2);
        b.FSE_ZK = 7.7;
        b.FloatSpinEdit_r_min = 100;
        b.FloatSpinEdit_r_max = 490;
        b.FloatSpinEdit_g_min = 490;
        b.FloatSpinEdit_g_max = 500;
        b.FloatSpinEdit_relais_min = 0;
        b.FloatSpinEdit_relais_max = 10;
        b.FloatSpinEdit_piezo_min = 250;
        b.FloatSpinEdit_piezo_max = 260;
        QTest::newRow("500 nS, ZK 001") << b;

        config::DeviceSettings c = inRange(k10mS);
        c.FloatSpinEdit_r_min = 9.9;
        c.FloatSpinEdit_r_max = 10;
        c.FloatSpinEdit_g_min = 0.05;
        c.FloatSpinEdit_g_max = 0.15;
        c.FloatSpinEdit_relais_min = 3;
        c.FloatSpinEdit_relais_max = 10;
        c.FloatSpinEdit_piezo_min = 1;
        c.FloatSpinEdit_piezo_max = 2;
        c.SE_TK_LIN = 2.3;
        QTest::newRow("10 mS") << c;

        // The device's own counts between the steps an edit shows: 20005 tenths of a µS
        // is 2000.5 µS, shown as a whole number in "5.000µS".
        config::DeviceSettings d;
        d.FloatSpinEdit_r_min = 2000.5;
        d.FloatSpinEdit_g_max = 2999.9;
        QTest::newRow("5.000 µS between the steps") << d;

        const char* const cellConstants[] = {"ZK 1", "ZK 01", "ZK 001"};
        QRandomGenerator random(80808);
        const struct {
            const char* unit;
            int first, last;
        } families[] = {{"mS", 0, 4}, {"µS", 5, 13}, {"nS", 14, 19}};
        for (const auto& family : families) {
            for (int i = 0; i < 6; ++i) {
                const int index = family.first + int(random.bounded(family.last - family.first + 1));
                const config::DeviceSettings settings = offGridSettings(random, index);
                QTest::addRow("random %s %d: %s, %s", family.unit, i,
                              qPrintable(config::measuringRanges()[size_t(index)].caption),
                              cellConstants[settings.cellConstant])
                    << settings;
            }
        }

        // Pulses span the whole source and have nothing to invert or delay.
        config::DeviceSettings pulses = inRange(k100uS, 1);
        pulses.FloatSpinEdit_r_min = 20;
        pulses.FloatSpinEdit_r_max = 50;
        pulses.FloatSpinEdit_g_max = 30;
        pulses.FloatSpinEdit_piezo_min = 45;
        pulses.FloatSpinEdit_piezo_max = 50;
        pulses.CB_relais_funktion = 1;
        pulses.FloatSpinEdit_relais_min = 0;
        pulses.FloatSpinEdit_relais_max = 100;
        pulses.edit_piezo_verz_aus = "3";
        QTest::newRow("pulses, 100 µS") << pulses;
    }

    // A read never invents a difference: the frame built after a load is the frame loaded,
    // so its checksum is the device's own.
    void frameLoadsBackThroughTheControls()
    {
        QFETCH(config::DeviceSettings, settings);
        Window w;
        w.form.LoadConfigFrame(frameOf(differentFrom(settings)));
        QVERIFY(describe(w.held.settings()) != describe(settings));

        const protocol::HidReport frame = frameOf(settings);
        w.form.LoadConfigFrame(frame);
        QCOMPARE(describe(w.held.settings()), describe(settings));
        const std::optional<protocol::HidReport> again = w.form.buildConfigFrame();
        QVERIFY(again);
        QCOMPARE(frametest::asBytes(*again).mid(4, 54).toHex(' '),
                 frametest::asBytes(frame).mid(4, 54).toHex(' '));
        QCOMPARE(frametest::asBytes(*again), frametest::asBytes(frame));
        // Each edit still shows its value with its own decimals.
        for (const config::FloatSpinEdit* edit : w.pages.switchPointEdits())
            QCOMPARE(edit->text(), edit->locale().toString(edit->value(), 'f', edit->decimals()));
    }

    // A loaded value stands only while the edit shows it: what the operator types, or an
    // arrow key, is taken as shown.
    void operatorEntryIsTakenAsShown()
    {
        Window w;
        config::DeviceSettings loaded;
        loaded.FloatSpinEdit_r_min = 2000.5;
        w.form.LoadConfigFrame(frameOf(loaded));
        config::FloatSpinEdit* edit = w.pages.FloatSpinEdit_r_min;
        QCOMPARE(w.heldValue(edit), 2000.5);
        QCOMPARE(edit->text(), edit->locale().toString(edit->value(), 'f', 0));

        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("2500"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(w.heldValue(edit), 2500.0);
        QCOMPARE(frametest::le32(*w.form.buildConfigFrame(), 15), 25000);

        w.form.LoadConfigFrame(frameOf(loaded));
        QCOMPARE(frametest::le32(*w.form.buildConfigFrame(), 15), 20005);
        const double shown = edit->value();
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->value(), shown + 1);
        QCOMPARE(w.heldValue(edit), shown + 1);
        QCOMPARE(frametest::le32(*w.form.buildConfigFrame(), 15), qint32(10 * (shown + 1)));

        // A range that changes the edit's value or decimals ends the loaded value too.
        w.form.LoadConfigFrame(frameOf(loaded));
        w.pages.CB_Messbereich->setCurrentIndex(0);  // "200mS": one decimal, at most 199
        QCOMPARE(w.heldValue(edit), edit->value());
        QCOMPARE(edit->value(), 199.0);
    }

    // The switch points are converted with the cell constant the controls keep when the
    // answer names none, or with the one the answer's range forces, and with the range the
    // controls keep when the answer's range index names none.
    void keptChoicesDecideTheConversion()
    {
        Window w;
        SettingsPages& p = w.pages;
        config::DeviceSettings sent = inRange(k100uS, 1);  // rule D forces nothing
        sent.FloatSpinEdit_r_min = 50;
        protocol::HidReport frame = frameOf(sent);
        frame[6] |= 0x06;  // names no cell constant

        p.CB_Messbereich->setCurrentIndex(k100uS);
        p.RB_ZK_001->setChecked(true);
        w.form.LoadConfigFrame(frame);
        QCOMPARE(w.held.settings().cellConstant, 2);
        // Read with ZK 001 instead of ZK 01: tenfold smaller.
        QCOMPARE(p.FloatSpinEdit_r_min->value(), 5.0);

        // A 50 µS answer moves ZK 1 to ZK 001 before any point is converted.
        frame[7] = 11;
        frametest::putLe32(frame, 15, 4500);
        p.RB_ZK_1->setChecked(true);
        w.form.LoadConfigFrame(frame);
        QCOMPARE(w.held.settings().cellConstant, 2);
        QCOMPARE(p.FloatSpinEdit_r_min->value(), 4.5);

        // Range index 20 keeps "10mS": 20000 tenths of a µS are 2 mS.
        frame = frameOf(inRange(k500uS));
        frame[7] = 20;
        p.CB_Messbereich->setCurrentIndex(k10mS);
        w.form.LoadConfigFrame(frame);
        QCOMPARE(p.CB_Messbereich->currentIndex(), k10mS);
        QCOMPARE(p.FloatSpinEdit_r_min->value(), 2.0);
    }

    // The frame carries the sounder and relay points in whole units, a device may hold a
    // count between two. Such a point is read as the whole unit "Schreiben" sends: the
    // edit shows what goes back, its pair keeps the least span by that value, and the
    // frame built after the read loads back into the same frame.
    void pointsBetweenWholeUnitsAreReadAsTheFrameCarriesThem_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<qint64>("relayMin");
        QTest::addColumn<qint64>("relayMax");
        QTest::addColumn<qint64>("piezoMin");
        QTest::addColumn<qint64>("piezoMax");
        QTest::addColumn<QList<double>>("shown");  // relay lower, upper, sounder lower, upper

        // Seen by fuzzing: the lower count far beyond the limit, the upper 1694,5 µS. It
        // showed as 1695 and pushed the lower point to 1685, but went back as 1694.
        QTest::newRow("5.000 µS, upper on a half") << 5 << qint64(0x20657079) << qint64(16945)
                                                   << qint64(10000) << qint64(20000)
                                                   << QList<double>{1684, 1694, 1000, 2000};
        QTest::newRow("5.000 µS, halves to the even unit")
            << 5 << qint64(10015) << qint64(20005) << qint64(10025) << qint64(20035)
            << QList<double>{1002, 2000, 1002, 2004};
        // One decimal: shown as 449,6 and 450,5 the pair was 0,9 apart and went back as
        // 450 and 450.
        QTest::newRow("500 µS, the pair across a half")
            << k500uS << qint64(4496) << qint64(4505) << qint64(4505) << qint64(4514)
            << QList<double>{449, 450, 450, 451};
        QTest::newRow("10 mS, whole mS") << k10mS << qint64(15000) << qint64(25001)
                                         << qint64(4999) << qint64(55000)
                                         << QList<double>{2, 3, 0, 6};
    }

    void pointsBetweenWholeUnitsAreReadAsTheFrameCarriesThem()
    {
        QFETCH(int, range);
        QFETCH(qint64, relayMin);
        QFETCH(qint64, relayMax);
        QFETCH(qint64, piezoMin);
        QFETCH(qint64, piezoMax);
        QFETCH(QList<double>, shown);
        Window w;
        SettingsPages& p = w.pages;
        protocol::HidReport frame = frameOf(inRange(range));
        frametest::putLe32(frame, 43, relayMin);
        frametest::putLe32(frame, 47, relayMax);
        frametest::putLe32(frame, 32, piezoMin);
        frametest::putLe32(frame, 36, piezoMax);
        w.form.LoadConfigFrame(frame);

        const config::FloatSpinEdit* edits[] = {p.FloatSpinEdit_relais_min, p.FloatSpinEdit_relais_max,
                                                p.FloatSpinEdit_piezo_min, p.FloatSpinEdit_piezo_max};
        const int positions[] = {43, 47, 32, 36};
        const std::optional<protocol::HidReport> first = w.form.buildConfigFrame();
        QVERIFY(first);
        const double perUnit = w.held.range().nanoSiemensPerUnit / 100.0
                               * protocol::cellFactor(w.held.settings().cellConstant);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(edits[i]->value(), shown[i]);
            QCOMPARE(edits[i]->text(), edits[i]->locale().toString(shown[i], 'f', edits[i]->decimals()));
            QCOMPARE(frametest::le32(*first, positions[i]), qint32(shown[i] * perUnit));
        }

        w.form.LoadConfigFrame(*first);
        const std::optional<protocol::HidReport> second = w.form.buildConfigFrame();
        QVERIFY(second);
        QCOMPARE(frametest::asBytes(*second).toHex(' '), frametest::asBytes(*first).toHex(' '));
    }

private:
    // Settings that differ from `settings` in every field.
    static config::DeviceSettings differentFrom(const config::DeviceSettings& settings)
    {
        config::DeviceSettings other = inRange(k100uS, 1);
        other.FSE_ZK = 1.1;
        other.RB_TK_LIN = !settings.RB_TK_LIN;
        other.SE_TK_LIN = 4.4;
        other.RB_RT_25 = !settings.RB_RT_25;
        other.RB_Ohm = !settings.RB_Ohm;
        other.FloatSpinEdit_r_min = other.FloatSpinEdit_r_max = 77;
        other.FloatSpinEdit_g_min = other.FloatSpinEdit_g_max = 77;
        other.FloatSpinEdit_relais_min = other.FloatSpinEdit_relais_max = 77;
        other.FloatSpinEdit_piezo_min = other.FloatSpinEdit_piezo_max = 77;
        other.CB_relias_quelle = 1 - settings.CB_relias_quelle;
        other.CB_relais_funktion = 1 - settings.CB_relais_funktion;
        other.CB_Relais_Invert = !settings.CB_Relais_Invert;
        other.edit_relais_verz_ein = other.edit_relais_verz_aus = "99";
        other.edit_piezo_verz_ein = other.edit_piezo_verz_aus = "99";
        other.cbPiezoAktiv = !settings.cbPiezoAktiv;
        other.cb_piezo_alarm = !settings.cb_piezo_alarm;
        other.CB_analog_quelle = 1 - settings.CB_analog_quelle;
        other.CB_AnalogOut = 1 - settings.CB_AnalogOut;
        return other;
    }

    static config::DeviceSettings inRange(int rangeIndex, int cellConstant = 0)
    {
        config::DeviceSettings s;
        s.CB_Messbereich = rangeIndex;
        s.cellConstant = cellConstant;
        return s;
    }

    static constexpr int k10mS = 4;
    static constexpr int k500uS = 8;
    static constexpr int k100uS = 10;
    static constexpr int k10uS = 13;
    static constexpr int k500nS = 17;

    std::unique_ptr<TemporaryPreferences> preferences_;
};

QTEST_MAIN(TestDeviceCommands)
#include "tst_devicecommands.moc"
