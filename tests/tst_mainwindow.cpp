// The main window's start, views, status bar, log and end, against the simulated
// transmitter.

#include "ScriptedHidApi.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/Preferences.h"
#include "app/TForm1.h"
#include "sim/SimulatedTransmitter.h"
#include "tools/TForm5.h"
#include "view/LogView.h"

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

template <typename T>
T* child(TForm1& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

QString panel(TForm1& form, int index)
{
    return child<QLabel>(form, qPrintable(QStringLiteral("StatusPanel%1").arg(index)))->text();
}

bool usbTabVisible(TForm1& form)
{
    auto* pages = child<QTabWidget>(form, "PageControl1");
    return pages->isTabVisible(pages->indexOf(child<QWidget>(form, "TabSheet8")));
}

// The six service controls, each visible or not.
QList<bool> serviceControls(TForm1& form)
{
    return {usbTabVisible(form),
            !child<LogView>(form, "Memo3")->isHidden(),
            !child<QPushButton>(form, "BtnReportEdit")->isHidden(),
            !child<QPushButton>(form, "ButtonRechner")->isHidden(),
            !child<QPushButton>(form, "BtnLog")->isHidden(),
            !child<QPushButton>(form, "BtnKunde")->isHidden()};
}

QStringList logLines(TForm1& form)
{
    return child<LogView>(form, "Memo_Log")->toPlainText().split(QLatin1Char('\n'));
}

const QList<bool> kNone{false, false, false, false, false, false};
const QList<bool> kAll{true, true, true, true, true, true};

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { TestHome::preferences()->clear(); }

    void freshUserGetsOrdinaryViewAndLanguageIsStoredAtClose()
    {
        QVERIFY(!QFile::exists(TestHome::preferences()->fileName()));
        sim::SimulatedTransmitter device;
        {
            AppWindows windows(device);
            TForm1& form = windows.Form1();
            QCOMPARE(form.InternValue(), 0);
            QCOMPARE(serviceControls(form), kNone);
            QVERIFY(form.AutoGetActive());
            QVERIFY(child<QTimer>(form, "GetTimer")->isActive());
            QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(), QStringLiteral("0"));
            form.close();
        }
        const auto stored = TestHome::preferences();
        QCOMPARE(stored->value(QStringLiteral("lang")).toInt(), 0);
        QVERIFY(stored->contains(QStringLiteral("lang")));
        QVERIFY(!stored->contains(QStringLiteral("intern")));  // never written by the program
    }

    void storedValuesSelectTheView_data()
    {
        QTest::addColumn<QVariant>("intern");
        QTest::addColumn<int>("internValue");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<bool>("polling");

        QTest::newRow("absent") << QVariant() << 0 << kNone << true;
        QTest::newRow("service mode") << QVariant(prefs::kServiceModeCode) << prefs::kServiceModeCode
                                      << kAll << false;
        QTest::newRow("report setup")
            << QVariant(prefs::kReportSetupCode) << prefs::kReportSetupCode
            << QList<bool>{false, false, true, false, false, false} << true;
        QTest::newRow("other value") << QVariant(7) << 7 << kNone << true;
        QTest::newRow("negative service code")
            << QVariant(-prefs::kServiceModeCode) << -prefs::kServiceModeCode << kNone << true;
        QTest::newRow("not an integer") << QVariant(QStringLiteral("abc")) << 0 << kNone << true;
        QTest::newRow("a fraction") << QVariant(QStringLiteral("4242.5")) << 0 << kNone << true;
    }

    void storedValuesSelectTheView()
    {
        QFETCH(QVariant, intern);
        QFETCH(int, internValue);
        QFETCH(QList<bool>, visible);
        QFETCH(bool, polling);
        TestHome::store(QStringLiteral("intern"), intern);

        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QCOMPARE(form.InternValue(), internValue);
        QCOMPARE(serviceControls(form), visible);
        QCOMPARE(form.AutoGetActive(), polling);
        QCOMPARE(child<QTimer>(form, "GetTimer")->isActive(), polling);
    }

    void storedLanguageIndexIsKeptAndWrittenBack()
    {
        TestHome::store(QStringLiteral("lang"), 3);
        sim::SimulatedTransmitter device;
        {
            AppWindows windows(device);
            QCOMPARE(windows.Form1().LanguageIndex(), 3);
            QCOMPARE(child<QPlainTextEdit>(windows.Form1(), "Memo1")->toPlainText(),
                     QStringLiteral("3"));
            windows.Form1().close();
        }
        QCOMPARE(TestHome::preferences()->value(QStringLiteral("lang")).toInt(), 3);
    }

    void kundeHidesServiceControls()
    {
        TestHome::store(QStringLiteral("intern"), prefs::kServiceModeCode);
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QCOMPARE(serviceControls(form), kAll);
        QTest::mouseClick(child<QPushButton>(form, "BtnKunde"), Qt::LeftButton);
        QCOMPARE(serviceControls(form), kNone);
        QCOMPARE(form.InternValue(), prefs::kServiceModeCode);
        QVERIFY(!form.AutoGetActive());
    }

    void statusBarFollowsTheConnection()
    {
        sim::SimulatedTransmitter device(false);
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QCOMPARE(panel(form, 2), QStringLiteral("USB Getrennt"));
        QCOMPARE(panel(form, 3), QString());

        device.plug();
        QTRY_COMPARE_WITH_TIMEOUT(panel(form, 2), QStringLiteral("USB Verbunden"), 5000);
        QCOMPARE(panel(form, 3), QString::fromWCharArray(sim::SimulatedTransmitter::kProduct));
        QVERIFY(form.EasyHID1->IsConnected());

        device.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(panel(form, 2), QStringLiteral("USB Getrennt"), 5000);
        QCOMPARE(panel(form, 3), QString());
        QVERIFY(logLines(form).contains(QStringLiteral("0, -1 : Device link broken / unpluged")));
    }

    void startUpLinesAppearInOrder()
    {
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QTRY_VERIFY_WITH_TIMEOUT(form.EasyHID1->IsConnected(), 5000);
        const QStringList expected{
            QStringLiteral("ReadThread wird nun gestartet"),
            QStringLiteral("easy HID USB Running... away"),
            QStringLiteral("device is open, now going to read data from it"),
            QStringLiteral("Manufacturer: ") + QString::fromWCharArray(sim::SimulatedTransmitter::kManufacturer),
            QStringLiteral("Product: ") + QString::fromWCharArray(sim::SimulatedTransmitter::kProduct)};
        QCOMPARE(logLines(form).mid(0, expected.size()), expected);
    }

    void clearEmptiesTheLogAndNewLinesFollow()
    {
        TestHome::store(QStringLiteral("intern"), prefs::kServiceModeCode);
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QTRY_VERIFY_WITH_TIMEOUT(form.EasyHID1->IsConnected(), 5000);
        QTest::mouseClick(child<QPushButton>(form, "BtnClear"), Qt::LeftButton);
        QCOMPARE(child<LogView>(form, "Memo_Log")->toPlainText(), QString());
        device.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(logLines(form).constFirst(),
                                  QStringLiteral("0, -1 : Device link broken / unpluged"), 5000);
    }

    void numbersUseCommaWhateverTheLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        QDoubleSpinBox box;  // a number field created after start-up, like every settings edit
        box.setDecimals(1);
        box.setRange(0, 5000);
        box.setValue(1234.5);
        QCOMPARE(box.text(), QStringLiteral("1234,5"));
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
        QCOMPARE(QLocale().toDouble(QStringLiteral("2,5")), 2.5);
        QLocale::setDefault(before);
    }

    void windowShowsVersionAndLayout()
    {
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QCOMPARE(form.windowTitle(), QStringLiteral("KORVAX-LED ") + QStringLiteral(KORVAX_VERSION));
        QCOMPARE(child<QLabel>(form, "VersionLabel")->text(),
                 QStringLiteral("Version: ") + QStringLiteral(KORVAX_VERSION));
        QVERIFY(QString::fromLatin1(KORVAX_VERSION).count(QLatin1Char('.')) == 3);

        auto* pages = child<QTabWidget>(form, "PageControl1");
        QStringList titles;
        for (int i = 0; i < pages->count(); ++i)
            titles << pages->tabText(i);
        QCOMPARE(titles, QStringList({"Einstellungen", "LEDs", "Relais", "Akustischer Signalgeber",
                                      "Analogausgang", "USB", "Live", "Hilfe"}));
        QVERIFY(!pages->isTabVisible(7));
        auto* lower = child<QTabWidget>(form, "PageControl2");
        QCOMPARE(lower->tabText(0), QStringLiteral("Leitwert"));
        QCOMPARE(lower->tabText(1), QStringLiteral("Temperatur"));
        QVERIFY(!lower->isTabVisible(2));
        QVERIFY(!child<QAction>(form, "Speichern1")->isEnabled());
    }

    void closeReportsPreferencesThatCannotBeWritten()
    {
        // A folder where the preferences file should be makes every write fail.
        const QString file = TestHome::preferences()->fileName();
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        sim::SimulatedTransmitter device;
        {
            AppWindows windows(device);
            TForm1& form = windows.Form1();
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Die Spracheinstellung konnte nicht gespeichert werden")));
            QVERIFY(form.close());
            QVERIFY(logLines(form).constLast().startsWith(
                QStringLiteral("Die Spracheinstellung konnte nicht gespeichert werden: ")));
        }
        QVERIFY(QDir().rmdir(file));
    }

    // The log window exists only after the main window's create handler: start-up leaves
    // no trace there, the start timer's one refresh about a second later does.
    void refreshesAreTracedOnceTheLogWindowExists()
    {
        TestHome::store(QStringLiteral("intern"), prefs::kServiceModeCode);
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        const LogView* trace = windows.Form5().MemoLog;
        QVERIFY(child<QTimer>(form, "StartTimer")->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!child<QTimer>(form, "StartTimer")->isActive(), 10000);
        QCOMPARE(trace->toPlainText(), QStringLiteral("UpdatePanel von: StartTimer"));

        QVERIFY(windows.Form5().isHidden());
        QTest::mouseClick(child<QPushButton>(form, "BtnLog"), Qt::LeftButton);
        QVERIFY(windows.Form5().isVisible());
    }

    // At the end the link goes first: a status line the reader was still handing over
    // and the final disconnection reach the log and the status bar of a whole window.
    void lastEventsReachTheWindowAtTheEnd()
    {
        ScriptedHidApi device;
        device.plug();
        auto windows = std::make_unique<AppWindows>(device);
        TForm1& form = windows->Form1();
        QTRY_VERIFY_WITH_TIMEOUT(form.EasyHID1->IsConnected(), 10000);

        QStringList seenAtEnd;
        QObject observer;
        const LogView* log = child<LogView>(form, "Memo_Log");
        const QLabel* state = child<QLabel>(form, "StatusPanel2");
        QObject::connect(form.EasyHID1, &hid::TEasyHID::OnConnectionEvent, &observer, [&](bool connected) {
            seenAtEnd << QStringLiteral("%1 | %2 | %3")
                             .arg(connected ? "true" : "false", log->lines().at(log->lineCount() - 1),
                                  state->text());
        });
        device.queueRead(QByteArray("\x43\x01\x0A", 3));
        QVERIFY(device.waitUntilReadsTaken(5000));  // no event loop: the line waits in its hand-off
        windows.reset();
        QCOMPARE(seenAtEnd, QStringList{"false | 0, 3 : Read not ok 43 01 0A | USB Getrennt"});
        QCOMPARE(device.closeCount(), 1);
    }

    void beendenClosesTheWindow()
    {
        sim::SimulatedTransmitter device;
        {
            AppWindows windows(device);
            TForm1& form = windows.Form1();
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            child<QAction>(form, "Beenden1")->trigger();
            QVERIFY(!form.isVisible());
        }
        QVERIFY(TestHome::preferences()->contains(QStringLiteral("lang")));
    }

private:
    TestHome home_;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
