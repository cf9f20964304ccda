// The resistance calculator: its arithmetic, and the window as an operator uses it from
// the service view of the main window.

#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/Preferences.h"
#include "app/TForm1.h"
#include "sim/SimulatedTransmitter.h"
#include "text/NumberFormat.h"
#include "tools/Conductance.h"
#include "tools/TForm4.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Keys as captions: "1", "0", "Killo", "Mega", "Ohm", "C".
const QMap<QString, const char*> kKeyNames{
    {"1", "Button1"}, {"2", "Button2"}, {"3", "Button3"},  {"4", "Button4"},
    {"5", "Button5"}, {"6", "Button6"}, {"7", "Button7"},  {"8", "Button8"},
    {"9", "Button9"}, {"0", "Button10"}, {"Ohm", "Button11"}, {"Killo", "Button12"},
    {"Mega", "Button13"}, {"C", "Button15"},
};

// Finds each key by object name and clicks it in the order given. A failed check leaves only this
// helper: the failure is recorded, but the calling test runs on to its own comparisons.
void press(TForm4& calculator, const QStringList& keys)
{
    for (const QString& key : keys) {
        auto* button = calculator.findChild<QPushButton*>(QString::fromLatin1(kKeyNames.value(key)));
        QVERIFY2(button, qPrintable(key));
        // The caption ties the name table to the window: Button10 has to read "0" and Button12
        // "Killo", so a wrong table entry fails here and not later as a puzzling result.
        QCOMPARE(button->text(), key);
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

}  // namespace

// The *_data functions supply the rows for the test function of the same name. Windows are locals
// of the test functions, so no entry or result carries over from one row to the next.
class TestCalculator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { numfmt::installProcessNumberFormat(); }
    // Qt Test calls this before every data row as well, so the "intern" value stored by the
    // service view test cannot reach a later one.
    void init() { TestHome::preferences()->clear(); }

    void conductance_data();
    void conductance();
    void keys_data();
    void keys();
    void layoutAsDesigned();
    void openedFromTheServiceViewAndHiddenByClose();
    void typedKeysWorkAsClickedOnes_data();
    void typedKeysWorkAsClickedOnes();

private:
    // Constructed with the test object, so it exists before initTestCase and outlives every window
    // the tests create.
    TestHome home_;
};

// The resistance is passed as text because some rows exceed what an integer or even a double can
// hold. Expected texts have a decimal comma and at most 15 significant digits.
void TestCalculator::conductance_data()
{
    QTest::addColumn<QString>("ohms");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 kOhm") << "1000" << "1 mS";
    QTest::newRow("1 Ohm") << "1" << "1000 mS";
    QTest::newRow("leading zeros") << "0002000" << "500 µS";
    // The unit does not change at a round conductance but between 1111 and 1112 ohms: 1/1111 S is
    // still written as 0,9000900090009 mS, while 1/1112 S becomes 899,28... µS. The next change
    // lies between 9999999 and 10000000 ohms.
    QTest::newRow("last in mS") << "1111" << "0,9000900090009 mS";
    QTest::newRow("first in µS") << "1112" << "899,280575539568 µS";
    QTest::newRow("last in µS") << "9999999" << "0,100000010000001 µS";
    QTest::newRow("first in nS") << "10000000" << "100 nS";
    QTest::newRow("beyond 64 bits") << "123456789012345678901234567890"
                                    << "8,1000000729E-21 nS";
    // 400 nines are above the largest double, about 1.8E308. The expected zero is the reciprocal
    // of infinity, and the unit stays nS.
    QTest::newRow("beyond a double") << QString(400, QLatin1Char('9')) << "0 nS";
    // Zero ohms gives the infinity sign with the bare unit S, and a string of zeros has to be
    // treated by its value in the same way.
    QTest::newRow("zero") << "0" << "∞ S";
    QTest::newRow("only zeros") << "000000000" << "∞ S";
}

void TestCalculator::conductance()
{
    QFETCH(QString, ohms);
    QFETCH(QString, text);
    QCOMPARE(tools::conductanceText(ohms), text);
}

void TestCalculator::keys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("result");
    QTest::newRow("1000") << QStringList{"1", "0", "0", "0"} << "1000" << "1 mS";
    // Killo and Mega lengthen the entry itself: 2 becomes 2000, and 1/2000 S is 500 µS.
    QTest::newRow("2 Killo") << QStringList{"2", "Killo"} << "2000" << "500 µS";
    QTest::newRow("1 0 Mega") << QStringList{"1", "0", "Mega"} << "10000000" << "100 nS";
    QTest::newRow("Ohm changes nothing") << QStringList{"4", "7", "Ohm"} << "47" << "21,2765957446809 mS";
    // C empties the entry but leaves the last result standing. The next row shows that digits then
    // start a new number, 1000 and not 20001000.
    QTest::newRow("C keeps the result") << QStringList{"2", "Killo", "C"} << "" << "500 µS";
    QTest::newRow("a new number after C")
        << QStringList{"2", "Killo", "C", "1", "0", "0", "0"} << "1000" << "1 mS";
    QTest::newRow("every digit key") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}
                                     << "1234567890" << "0,810000007371 nS";
    QTest::newRow("zero") << QStringList{"0"} << "0" << "∞ S";
    // Until the first key the label still holds its initial caption, so no result is worked out
    // when the window opens.
    QTest::newRow("no key yet") << QStringList{} << "" << "Label1";
}

void TestCalculator::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, entry);
    QFETCH(QString, result);
    TForm4 calculator;
    calculator.show();
    press(calculator, keys);
    QCOMPARE(calculator.Edit1->text(), entry);
    QCOMPARE(calculator.Label1->text(), result);
}

void TestCalculator::layoutAsDesigned()
{
    TForm4 calculator;
    calculator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calculator));
    QCOMPARE(calculator.windowTitle(), QStringLiteral("Rechner"));
    QCOMPARE(calculator.size(), QSize(240, 235));
    QVERIFY(!calculator.Edit1->isEnabled());  // keyed in on the window's keys only
    QCOMPARE(calculator.Edit1->geometry(), QRect(16, 32, 96, 27));
    QCOMPARE(calculator.Label1->pos(), QPoint(16, 8));
    // Rectangles are relative to each button's parent. The digit keys are 30 pixels square on a 40
    // pixel grid, with columns at x 16, 56 and 96 and rows from y 72 to 192.
    const QList<QPair<const char*, QRect>> keys{
        {"Button1", {16, 72, 30, 30}},   {"Button3", {96, 72, 30, 30}},
        {"Button5", {56, 112, 30, 30}},  {"Button7", {16, 152, 30, 30}},
        {"Button9", {96, 152, 30, 30}},  {"Button10", {56, 192, 30, 30}},
        {"Button15", {16, 192, 30, 30}}, {"Button11", {144, 72, 60, 30}},
        {"Button12", {144, 112, 60, 30}}, {"Button13", {144, 152, 60, 30}},
        {"Button14", {149, 192, 75, 30}},
    };
    for (const auto& [name, rect] : keys) {
        auto* button = calculator.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QCOMPARE(button->geometry(), rect);
        QVERIFY(button->isVisible());
    }
    QCOMPARE(calculator.Button14->text(), QStringLiteral("Schließen"));
}

void TestCalculator::openedFromTheServiceViewAndHiddenByClose()
{
    // Stored before AppWindows is built, so the value is there whenever the windows read their
    // preferences.
    TestHome::store(QStringLiteral("intern"), prefs::kServiceModeCode);
    // Declared before the windows that take it, so it is destroyed after them.
    sim::SimulatedTransmitter device;
    AppWindows windows(device);
    TForm1& form = windows.Form1();
    TForm4& calculator = windows.Form4();
    QVERIFY(calculator.isHidden());
    QCOMPARE(calculator.parent(), &form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    auto* rechner = form.findChild<QPushButton*>(QStringLiteral("ButtonRechner"));
    QVERIFY(rechner && rechner->isVisible());
    QTest::mouseClick(rechner, Qt::LeftButton);
    QVERIFY(calculator.isVisible());
    // The main window stays usable beside the calculator. The click above also has to return while
    // the calculator is open, or the test would stop there.
    QVERIFY(!calculator.isModal());
    press(calculator, {"2", "Killo"});

    QTest::mouseClick(calculator.Button14, Qt::LeftButton);
    QVERIFY(calculator.isHidden());
    QVERIFY(form.isVisible());

    QTest::mouseClick(rechner, Qt::LeftButton);
    QVERIFY(calculator.isVisible());
    // Closing only hides the window: the same object comes back with its entry and result, and the
    // reference taken at the start stays valid.
    QCOMPARE(calculator.Edit1->text(), QStringLiteral("2000"));
    QCOMPARE(calculator.Label1->text(), QStringLiteral("500 µS"));
}

// The letters are tested in the case shown, small k and c but capital M. A letter without a key is
// skipped, so 1x2 enters 12 and gives 1/12 S.
void TestCalculator::typedKeysWorkAsClickedOnes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("result");
    QTest::newRow("digits") << "1000" << "1000" << "1 mS";
    QTest::newRow("k for Killo") << "2k" << "2000" << "500 µS";
    QTest::newRow("M for Mega") << "10M" << "10000000" << "100 nS";
    QTest::newRow("c clears, the result stays") << "2kc" << "" << "500 µS";
    QTest::newRow("letters that are no key") << "1x2" << "12" << "83,3333333333333 mS";
}

// Typed on the keyboard, the keys do what their clicks do; Escape closes the window.
void TestCalculator::typedKeysWorkAsClickedOnes()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(QString, result);
    TForm4 calculator;
    calculator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calculator));
    // The keys go to the window itself, since the entry field is disabled and takes no typing.
    QTest::keyClicks(&calculator, typed);
    QCOMPARE(calculator.Edit1->text(), entry);
    QCOMPARE(calculator.Label1->text(), result);
    QTest::keyClick(&calculator, Qt::Key_Escape);
    QVERIFY(calculator.isHidden());
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
