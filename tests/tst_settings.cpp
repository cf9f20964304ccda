// The settings pages of the main window: their defaults, what the measuring range does to
// the cell constants, labels and switch-point edits, and the number format they show.

#include "RangeCases.h"
#include "SettingsWindow.h"
#include "device/MeasuringRange.h"
#include "widgets/FloatSpinEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolTip>

#include <memory>

namespace {

// "1" / "0" per cell-constant button: enabled.
QString enabledMask(const SettingsPages& pages)
{
    // One character per button in the order of cellConstantButtons(), "ZK 1" leftmost, then "ZK
    // 01" and "ZK 001". So "011" means that only "ZK 1" is disabled.
    QString mask;
    for (QRadioButton* b : pages.cellConstantButtons())
        mask += b->isEnabled() ? '1' : '0';
    return mask;
}

// "r", "b" or "." per cell-constant button: the caption colour, "." for the default one.
QString colourMask(const SettingsPages& pages)
{
    QString mask;
    for (QRadioButton* b : pages.cellConstantButtons()) {
        // A palette is asked for a colour group by name, whatever state the button is in. Both
        // groups are read because a caption has to keep its colour when its button is disabled:
        // "br." goes with "011", the blue caption being on a disabled button.
        const QColor colour = b->palette().color(QPalette::Disabled, QPalette::WindowText);
        const QColor active = b->palette().color(QPalette::Active, QPalette::WindowText);
        // The parent's colour is the reference for "no colour of its own", so the mask does not
        // depend on the platform's theme.
        const QColor inherited =
            b->parentWidget()->palette().color(QPalette::Active, QPalette::WindowText);
        // Red or blue counts only when both groups agree. Colouring one group alone, or any other
        // colour, ends as "?", which no expected mask contains, so the comparison fails visibly.
        if (active == QColor(Qt::red) && colour == QColor(Qt::red))
            mask += 'r';
        else if (active == QColor(Qt::blue) && colour == QColor(Qt::blue))
            mask += 'b';
        else if (active == inherited)
            mask += '.';
        else
            mask += '?';
    }
    return mask;
}

// A failing QVERIFY2 returns from this helper only, not from the test that called it. The failure
// is still recorded and the caller goes on to the next edit, so each message carries the edit's
// object name.
void verifyLimits(config::FloatSpinEdit* edit, int decimals, double minimum, double maximum)
{
    QVERIFY2(edit->decimals() == decimals, qPrintable(edit->objectName()));
    // qFuzzyCompare works relative to the size of its arguments and is useless when one of them is
    // 0, which is the minimum of every lower edit. Adding 1 to both sides moves the comparison
    // away from zero.
    QVERIFY2(qFuzzyCompare(1 + edit->minimum(), 1 + minimum),
             qPrintable(edit->objectName() + QStringLiteral(" min %1").arg(edit->minimum())));
    QVERIFY2(qFuzzyCompare(1 + edit->maximum(), 1 + maximum),
             qPrintable(edit->objectName() + QStringLiteral(" max %1").arg(edit->maximum())));
}

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase before the first test function, so the preferences object exists
    // before any Window is made.
    void initTestCase() { preferences_ = std::make_unique<TemporaryPreferences>(); }

    void formDefaults()
    {
        Window w;
        QCOMPARE(describe(w.held.settings()), describe(config::DeviceSettings{}));
        QCOMPARE(w.pages.CB_Messbereich->currentText(), QStringLiteral("5.000µS"));
        QCOMPARE(w.pages.CB_relais_funktion->itemText(0), QStringLiteral("Schaltpunkte"));
        QVERIFY(w.pages.GroupBoxMessart->isHidden());
        QCOMPARE(w.pages.SpinEditFreq1->value(), 100);
        QCOMPARE(w.pages.SpinEditFreq1->minimum(), 3);
        // The tenfold frequency must fit the 16 bits of the command.
        QVERIFY(w.pages.SpinEditFreq1->maximum() * 10 <= 0xFFFF);
        // Start-up applied "5.000µS": the switch points lost their created decimal.
        QCOMPARE(w.pages.FloatSpinEdit_r_min->decimals(), 0);
        QCOMPARE(w.pages.FloatSpinEdit_r_min->text(), QStringLiteral("2000"));
        QCOMPARE(w.pages.FSE_ZK->decimals(), 1);
    }

    void measuringRange_data() { rangecases::addRangeRows(); }

    // Every range from a coloured state (a "µS" range of rule E, which has selected
    // "ZK 001"): the pages' range, buttons, labels and the limits of all eight edits.
    void measuringRange()
    {
        const rangecases::RangeRow row = rangecases::fetchRangeRow();

        Window w;
        SettingsPages& p = w.pages;
        p.CB_Messbereich->setCurrentIndex(row.index == 11 ? 12 : 11);
        QCOMPARE(w.held.settings().cellConstant, 2);
        p.CB_analog_quelle->setCurrentIndex(0);
        p.CB_Messbereich->setCurrentIndex(row.index);

        QCOMPARE(p.CB_Messbereich->currentText(), row.caption);
        QCOMPARE(w.held.range().fullScale, row.fullScale);
        QCOMPARE(w.held.range().decimals, row.decimals);
        QCOMPARE(w.held.range().nanoSiemensPerUnit, row.nanoSiemensPerUnit);
        QCOMPARE(w.held.range().unit, row.unit);
        QCOMPARE(w.held.range().step, row.upperMin / 2);

        QCOMPARE(enabledMask(p), row.enabled);
        QCOMPARE(colourMask(p), row.colours);
        QCOMPARE(w.held.settings().cellConstant, row.selectionFromZk001);

        for (QLabel* label : p.unitLabels())
            QCOMPARE(label->text(), row.unit);
        QCOMPARE(p.LabelKanal1Scale->text(),
                 QStringLiteral("0 bis ") + row.caption + QStringLiteral("  entsprechen 0 bis 100Hz"));
        QCOMPARE(p.LabelAnalogScale->text(), QStringLiteral("0 bis ") + row.caption);
        p.CB_analog_quelle->setCurrentIndex(1);
        QCOMPARE(p.LabelAnalogScale->text(), QStringLiteral("0 bis 100°C"));

        const double f = row.fullScale;
        verifyLimits(p.FloatSpinEdit_r_min, row.decimals, 0, row.redLowerMax);
        verifyLimits(p.FloatSpinEdit_r_max, row.decimals, row.upperMin, f);
        verifyLimits(p.FloatSpinEdit_g_min, row.decimals, 0, f);
        verifyLimits(p.FloatSpinEdit_g_max, row.decimals, row.upperMin, f);
        verifyLimits(p.FloatSpinEdit_relais_min, row.decimals, 0, f);
        verifyLimits(p.FloatSpinEdit_relais_max, row.decimals, row.upperMin, f);
        verifyLimits(p.FloatSpinEdit_piezo_min, row.decimals, 0, f);
        verifyLimits(p.FloatSpinEdit_piezo_max, row.decimals, row.upperMin, f);
    }

    void forcedCellConstant_data() { rangecases::addForcedCellConstantRows(); }

    // The forced choice is a change of the button, signalled as for the operator's click.
    void forcedCellConstant()
    {
        QFETCH(int, selected);
        QFETCH(int, range);
        QFETCH(int, expected);

        Window w;
        SettingsPages& p = w.pages;
        p.CB_Messbereich->setCurrentIndex(10);  // all three allowed
        const auto buttons = p.cellConstantButtons();
        buttons[static_cast<size_t>(selected)]->setChecked(true);
        QSignalSpy toggled(buttons[static_cast<size_t>(expected)], &QRadioButton::toggled);

        p.CB_Messbereich->setCurrentIndex(range);
        QCOMPARE(w.held.settings().cellConstant, expected);
        QCOMPARE(toggled.count(), selected == expected ? 0 : 1);
    }

    void valueAboveNewFullScaleIsClamped()
    {
        Window w;
        SettingsPages& p = w.pages;
        QCOMPARE(p.FloatSpinEdit_r_max->value(), 5000.0);
        // From 5000 on "5.000µS" the value has to fall to 100, and whoever listens to the edit has
        // to hear of it.
        QSignalSpy changed(p.FloatSpinEdit_r_max, &QDoubleSpinBox::valueChanged);
        p.CB_Messbereich->setCurrentIndex(10);  // "100µS"
        QCOMPARE(p.FloatSpinEdit_r_max->value(), 100.0);
        // This check comes first because last() must not be called on an empty list. Several
        // signals may arrive while limits and decimals change, so only the final one has to carry
        // 100.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).toDouble(), 100.0);
        QCOMPARE(p.FloatSpinEdit_r_min->value(), 99.0);  // red lower below full scale by 2 steps
        // The sounder's lower point reached the full scale first; the upper point's clamp
        // then pushed it one minimum span below.
        QCOMPARE(p.FloatSpinEdit_piezo_min->value(), 99.0);
    }

    void relayFollowingTemperature_data() { rangecases::addRelayTemperatureRows(); }

    // The change of the source shows its labels, gives the relay edits the source's
    // decimals and limits and clamps the points at once; the next ApplyMeasuringRange
    // keeps them.
    void relayFollowingTemperature()
    {
        QFETCH(int, range);
        QFETCH(double, lower);
        QFETCH(double, upper);
        Window w;
        SettingsPages& p = w.pages;
        p.CB_Messbereich->setCurrentIndex(range);
        const int decimals = w.held.range().decimals;
        const double fullScale = w.held.range().fullScale;
        const double span = 2 * w.held.range().step;
        p.CB_relias_quelle->setCurrentIndex(1);

        QCOMPARE(p.eLabel7->text(), QStringLiteral("°C"));
        QCOMPARE(p.eLabel8->text(), QStringLiteral("°C"));
        QCOMPARE(p.LabelKanal1Scale->text(),
                 QStringLiteral("0 bis 100°C entsprechen 0 bis 100Hz"));
        QCOMPARE(p.eLabel1->text(), w.held.range().unit);
        QCOMPARE(p.FloatSpinEdit_relais_min->value(), lower);
        QCOMPARE(p.FloatSpinEdit_relais_max->value(), upper);
        verifyLimits(p.FloatSpinEdit_relais_min, 0, 0, 100);
        verifyLimits(p.FloatSpinEdit_relais_max, 0, 5, 100);
        w.form.ApplyMeasuringRange();
        verifyLimits(p.FloatSpinEdit_relais_min, 0, 0, 100);
        verifyLimits(p.FloatSpinEdit_relais_max, 0, 5, 100);
        // Nothing but the relay follows the temperature.
        QCOMPARE(p.FloatSpinEdit_piezo_max->maximum(), fullScale);

        p.CB_relias_quelle->setCurrentIndex(0);
        QCOMPARE(p.eLabel7->text(), w.held.range().unit);
        verifyLimits(p.FloatSpinEdit_relais_min, decimals, 0, fullScale);
        verifyLimits(p.FloatSpinEdit_relais_max, decimals, span, fullScale);
    }

    // With no range selected, the pages' range and the limits stay as they were and every cell
    // constant may be chosen.
    void noRangeSelected()
    {
        Window w;
        SettingsPages& p = w.pages;
        p.CB_Messbereich->setCurrentIndex(11);  // "50µS": "ZK 1" disabled, ZK 001 selected
        const config::TActiveRange before = w.held.range();
        const double redMax = p.FloatSpinEdit_r_max->maximum();
        QCOMPARE(enabledMask(p), QStringLiteral("011"));

        p.CB_Messbereich->setCurrentIndex(-1);

        QCOMPARE(w.held.range().fullScale, before.fullScale);
        QCOMPARE(w.held.range().decimals, before.decimals);
        QCOMPARE(w.held.range().nanoSiemensPerUnit, before.nanoSiemensPerUnit);
        QCOMPARE(w.held.range().unit, before.unit);
        QCOMPARE(enabledMask(p), QStringLiteral("111"));
        QCOMPARE(colourMask(p), QStringLiteral("..."));
        QCOMPARE(w.held.settings().cellConstant, 2);
        QCOMPARE(p.FloatSpinEdit_r_max->maximum(), redMax);
        QCOMPARE(p.FloatSpinEdit_r_max->decimals(), 2);
        QCOMPARE(p.eLabel1->text(), QStringLiteral("µS"));
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("keys");  // "#" is the keypad's decimal key, "<" Backspace
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refusal");  // the tool tip a refused key shows, if any
        // The lower red point ends at 4990 on this range, a span of 10 below the full scale. Both
        // separator rows show this same text.
        const QString whole0to4990 = QStringLiteral("Erlaubt sind ganze Zahlen von 0 bis 4990.");
        // Point, comma and the keypad's decimal key have to give the same number, and it is shown
        // with a comma in each case.
        QTest::newRow("45.5 on 500µS") << "FloatSpinEdit_r_min" << 8 << "45.5" << 45.5 << "45,5" << "";
        QTest::newRow("45,5 on 500µS") << "FloatSpinEdit_r_min" << 8 << "45,5" << 45.5 << "45,5" << "";
        QTest::newRow("keypad 45#5") << "FloatSpinEdit_r_min" << 8 << "45#5" << 45.5 << "45,5" << "";
        QTest::newRow("-1.5 trim") << "FSE_ZK" << 5 << "-1.5" << -1.5 << "-1,5" << "";
        QTest::newRow("2.5 linear") << "SE_TK_LIN" << 5 << "2.5" << 2.5 << "2,5" << "";
        QTest::newRow("2.55 on 10µS") << "FloatSpinEdit_g_max" << 13 << "2.55" << 2.55 << "2,55" << "";
        // Whole numbers refuse both separators with a word; what follows is typed on, and a
        // number beyond the maximum becomes the maximum.
        QTest::newRow("4500,5 on 5.000µS") << "FloatSpinEdit_r_min" << 5 << "4500,5" << 4990.0
                                           << "4990" << whole0to4990;
        QTest::newRow("4500.5 on 5.000µS") << "FloatSpinEdit_r_min" << 5 << "4500.5" << 4990.0
                                           << "4990" << whole0to4990;
        // Only the separator is dropped, so "2.5" becomes 25 and not 2 or 3. That is above this
        // edit's minimum of 10 and therefore kept.
        QTest::newRow("2.5 on 5.000µS") << "FloatSpinEdit_g_max" << 5 << "2.5" << 25.0 << "25"
                                        << "Erlaubt sind ganze Zahlen von 10 bis 5000.";
        // The point is not taken as a thousands separator either: it is refused with the tool tip,
        // and the digits around it make 1000.
        QTest::newRow("frequency 1.000") << "SpinEditFreq1" << 5 << "1.000" << 1000.0 << "1000"
                                         << "Erlaubt sind ganze Zahlen von 3 bis 6553.";
        QTest::newRow("frequency 12,5") << "SpinEditFreq1" << 5 << "12,5" << 125.0 << "125"
                                        << "Erlaubt sind ganze Zahlen von 3 bis 6553.";
        // The second decimal is refused while typing, not rounded away: the result is 2.5, where
        // rounding could have given 2.6.
        QTest::newRow("too many places") << "SE_TK_LIN" << 5 << "2.55" << 2.5 << "2,5"
                                         << "Erlaubt sind Zahlen von 0,0 bis 6,0, Stellen nach dem "
                                            "Komma: höchstens 1.";
        QTest::newRow("letters") << "FloatSpinEdit_r_min" << 8 << "4x5" << 45.0 << "45,0"
                                 << "Erlaubt sind Zahlen von 0,0 bis 499,0, Stellen nach dem "
                                    "Komma: höchstens 1.";
        // Beyond the maximum: the maximum, shown so.
        QTest::newRow("9999 into rot bis") << "FloatSpinEdit_r_max" << 5 << "9999" << 5000.0
                                           << "5000" << "";
        QTest::newRow("99 into TK-Lin") << "SE_TK_LIN" << 5 << "99" << 6.0 << "6,0" << "";
        QTest::newRow("frequency 9999") << "SpinEditFreq1" << 5 << "9999" << 6553.0 << "6553" << "";
        // Emptied: the value it had.
        QTest::newRow("emptied point") << "FloatSpinEdit_g_max" << 5 << "<" << 3000.0 << "3000" << "";
        QTest::newRow("emptied trim") << "FSE_ZK" << 5 << "<" << 0.0 << "0,0" << "";
    }

    // Typed as the operator types: select everything, the keys, Enter.
    void typedNumbers()
    {
        QFETCH(QString, edit);
        QFETCH(int, range);
        QFETCH(QString, keys);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        Window w;
        w.pages.CB_Messbereich->setCurrentIndex(range);
        auto* box = w.child<QAbstractSpinBox>(qPrintable(edit));
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        QToolTip::hideText();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        for (const QChar key : keys) {
            if (key == QLatin1Char('#'))
                QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
            else if (key == QLatin1Char('<'))
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                QTest::keyClick(box, key.toLatin1());
        }
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), refusal);
        QTest::keyClick(box, Qt::Key_Return);

        QCOMPARE(box->text(), shown);
        if (auto* real = qobject_cast<config::FloatSpinEdit*>(box)) {
            QCOMPARE(real->value(), value);
            QCOMPARE(w.heldValue(real), value);
        } else {
            QCOMPARE(qobject_cast<QSpinBox*>(box)->value(), int(value));
        }
    }

    // The program's number format holds in the spin edits even when the default locale is
    // another one.
    void numbersShowADecimalComma()
    {
        // A default-constructed QLocale is a copy of the current default, so it has to be made
        // before setDefault for the old one to be put back at the end.
        const QLocale previous;
        // In this locale the point is the decimal sign and the comma separates thousands, so an
        // edit that followed the default would show "12.5" and "4,500".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        {
            Window w;
            SettingsPages& p = w.pages;
            p.CB_Messbereich->setCurrentIndex(0);  // one decimal
            p.FloatSpinEdit_r_max->setValue(12.5);
            QCOMPARE(p.FloatSpinEdit_r_max->text(), QStringLiteral("12,5"));
            p.CB_Messbereich->setCurrentIndex(5);
            p.FloatSpinEdit_g_max->setValue(4500);
            QCOMPARE(p.FloatSpinEdit_g_max->text(), QStringLiteral("4500"));  // no "4.500"

            p.FSE_ZK->selectAll();
            QTest::keyClicks(p.FSE_ZK, QStringLiteral("-1,5"));
            // Evaluates the typed text at once, as Enter would. It checks the reading direction:
            // "-1,5" has to be understood with the comma as decimal sign.
            p.FSE_ZK->interpretText();
            QCOMPARE(p.FSE_ZK->value(), -1.5);
        }
        // Spin edits made while another default is in force still use the comma.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Made without a window or settings pages, so the comma has to come from the edit itself.
        // 1234.5 also shows that no thousands separator is put in.
        config::FloatSpinEdit edit("probe", 0, 5000, 1234.5);
        QCOMPARE(edit.text(), QStringLiteral("1234,5"));
        QLocale::setDefault(previous);
    }

private:
    // Empty until initTestCase and destroyed with the test object, so it outlives every Window,
    // each of which is local to its test function.
    std::unique_ptr<TemporaryPreferences> preferences_;
};

// Supplies main() with the QApplication that widgets need. The moc file has to be included here
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
