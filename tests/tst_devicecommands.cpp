// The device commands of the main window's buttons, reading and writing the
// configuration, and loading a configuration answer back into the settings controls.

#include "SettingsWindow.h"
#include "config/FloatSpinEdit.h"
#include "config/MeasuringRange.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <memory>
#include <optional>

class TestDeviceCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preferences_ = std::make_unique<TemporaryPreferences>(); }
    void init()
    {
        errors_.clear();
        TForm1::errorSink = [this](const QString& text) { errors_ << text; };
    }
    void cleanup() { TForm1::errorSink = nullptr; }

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
    }

    // Connected: exactly one report with the command's bytes. Not connected: nothing.
    void commandButtons()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, expected);
        {
            Window w;
            QVERIFY(!w.form.EasyHID1->IsConnected());
            w.child<QPushButton>(qPrintable(button))->click();
            QCOMPARE(w.api.writeCalls(), 0);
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
        w.child<QPlainTextEdit>("Memo_Log")->appendPlainText(QStringLiteral("older line"));
        const int before = w.api.writeCalls();

        w.child<QPushButton>("BtnSchreiben")->click();

        QVERIFY(errors_.isEmpty());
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
        QCOMPARE(bytesOf(*again).toHex(' '), sent.toHex(' '));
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
        w.form.setAutoGetActive(true);
        w.child<QPlainTextEdit>("Memo_Log")->setPlainText(QStringLiteral("older line"));
        w.child<QLineEdit>(qPrintable(field))->setText(text);
        const int before = w.api.writeCalls();

        w.child<QPushButton>("BtnSchreiben")->click();

        QCOMPARE(errors_.size(), 1);
        const QString expected = named + QStringLiteral(" ist keine ganze Zahl von 0 bis 255.");
        QVERIFY2(errors_.first().startsWith(expected), qPrintable(errors_.first()));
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
        const config::DeviceSettings defaults = p.readSettings();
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
        QVERIFY(describe(p.readSettings()) != describe(defaults));

        w.child<QPlainTextEdit>("Memo_Log")->clear();
        w.form.LoadConfigFrame(*frame);

        QCOMPARE(describe(p.readSettings()), describe(defaults));
        QCOMPARE(config::ActiveRange.fullScale, 5000);
        QCOMPARE(w.logLines(), (QStringList{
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
        const config::DeviceSettings sent = p.readSettings();
        QCOMPARE(sent.cellConstant, 2);
        QCOMPARE(sent.FloatSpinEdit_relais_max, 80.0);
        const std::optional<protocol::HidReport> frame = w.form.buildConfigFrame();
        QVERIFY(frame);

        p.CB_relias_quelle->setCurrentIndex(0);
        p.CB_Messbereich->setCurrentIndex(5);
        p.CB_analog_quelle->setCurrentIndex(1);
        w.form.LoadConfigFrame(*frame);

        QCOMPARE(describe(p.readSettings()), describe(sent));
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
        QCOMPARE(config::ActiveRange.fullScale, rangeKept ? 200 : 100);
        QCOMPARE(p.cellConstantSelection(), byte == 6 ? 0 : 1);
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
    }

private:
    std::unique_ptr<TemporaryPreferences> preferences_;
    QStringList errors_;
};

QTEST_MAIN(TestDeviceCommands)
#include "tst_devicecommands.moc"
