// The main window's start, views, status bar, log and end, against the simulated
// transmitter.

#include "NamedChild.h"
#include "Captions.h"
#include "ScriptedHidApi.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/OpenRefusalDisplay.h"
#include "app/Preferences.h"
#include "app/StartArguments.h"
#include "app/TForm1.h"
#include "sim/SimulatedTransmitter.h"
#include "tools/TForm5.h"
#include "view/LogView.h"

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Builds the object name from the index, so 2 reads "StatusPanel2". In these tests panel 2 carries
// the connection state and panel 3 the product name or the reason a transmitter could not be
// opened. The result is the label's full text, whether or not it fits on screen.
QString panel(TForm1& form, int index)
{
    return child<QLabel>(form, qPrintable(QStringLiteral("StatusPanel%1").arg(index)))->text();
}

// True only if the page is in the tab control and its tab is switched on. A page taken out of the
// control has index -1 and counts as not visible, just like a page whose tab is merely hidden.
bool usbTabVisible(TForm1& form)
{
    auto* pages = child<QTabWidget>(form, "PageControl1");
    const int index = pages->indexOf(child<QWidget>(form, "TabSheet8"));
    return index >= 0 && pages->isTabVisible(index);
}

// count() includes tabs hidden with setTabVisible(), so an expected list without "USB" also
// demands that the page be out of the control, not just invisible.
QStringList tabTitles(const QTabWidget* pages)
{
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i)
        titles << pages->tabText(i);
    return titles;
}

// Every tab of the strip lies whole inside the strip's visible area, no scroll arrow
// covers it, and its title is not shortened.
void verifyTabsWhole(const QTabWidget* pages)
{
    const QTabBar* bar = pages->tabBar();
    // tabRect() is relative to the strip, so the strip itself must first be shown to lie inside
    // the tab control; otherwise a tab could be whole in the strip and still be cut off by the
    // control's edge.
    QVERIFY(pages->rect().contains(QRect(bar->mapTo(pages, QPoint()), bar->size())));
    // Qt's scroll arrows are tool buttons that are children of the tab bar. Their geometry is in
    // the same coordinates as tabRect(), so the two can be intersected directly. isVisible() is
    // true only in a shown window, so the check on arrows needs one.
    QList<QRect> arrows;
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        if (arrow->isVisible())
            arrows << arrow->geometry();
    for (int i = 0; i < pages->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        const QString what = pages->objectName() + QStringLiteral(" tab ") + pages->tabText(i);
        QVERIFY2(bar->rect().contains(tab), qPrintable(what));
        for (const QRect& arrow : arrows)
            QVERIFY2(!arrow.intersects(tab), qPrintable(what + QStringLiteral(" under an arrow")));
        // Strictly wider than the unshortened title in the strip's own font: a title of 80 pixels
        // needs a tab of at least 81.
        QVERIFY2(tab.width() > bar->fontMetrics().horizontalAdvance(pages->tabText(i)),
                 qPrintable(what + QStringLiteral(" shortened")));
    }
}

// The main window as the operator meets it: shown, in front, with the given service value.
struct ShownWindow {
    // The service value is stored before the windows are created, because the main window takes it
    // over while it is being built. A failed QVERIFY would leave just this constructor and not the
    // test, so the outcome of the wait is kept in "exposed" for each test to check.
    explicit ShownWindow(const QVariant& intern, bool plugged = true) : device(plugged)
    {
        TestHome::store(QStringLiteral("intern"), intern);
        windows = std::make_unique<AppWindows>(device);
        form().show();
        form().activateWindow();
        exposed = QTest::qWaitForWindowActive(&form());
    }
    TForm1& form() { return windows->Form1(); }

    // Declared before "windows" and therefore destroyed after it: the windows are given a
    // reference to the device and must go first.
    sim::SimulatedTransmitter device;
    std::unique_ptr<AppWindows> windows;
    // Holds the result of waiting for the active window, which is more than being drawn: keyboard
    // focus and Alt keys need an active window. False if the wait timed out.
    bool exposed = false;
};

// The six service controls, each visible or not.
QList<bool> serviceControls(TForm1& form)
{
    // isHidden() reports a control's own state and so works in tests that never show the window,
    // where isVisible() would be false for every control. The order is fixed by the lists it is
    // compared with: the third place, for example, is "BtnReportEdit", the one true entry of the
    // "report setup" row.
    return {usbTabVisible(form),
            !child<LogView>(form, "Memo3")->isHidden(),
            !child<QPushButton>(form, "BtnReportEdit")->isHidden(),
            !child<QPushButton>(form, "ButtonRechner")->isHidden(),
            !child<QPushButton>(form, "BtnLog")->isHidden(),
            !child<QPushButton>(form, "BtnKunde")->isHidden()};
}

QStringList logLines(TForm1& form)
{
    // An empty log yields a list with one empty string, not an empty list, so constFirst() and
    // constLast() on the result are valid at any time.
    return child<LogView>(form, "Memo_Log")->toPlainText().split(QLatin1Char('\n'));
}

const QList<bool> kNone{false, false, false, false, false, false};
const QList<bool> kAll{true, true, true, true, true, true};

}  // namespace

// Each test stores the preferences it needs, then creates AppWindows, which reads them, and then
// looks at the controls by their object names. Changes that come through the reader, a timer or
// the layout are awaited with the QTRY macros, which keep events running; what must already hold
// at that moment is checked with a plain QCOMPARE or QVERIFY.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and before every data row, so that a value
    // stored by one of them does not reach the next.
    void init() { TestHome::preferences()->clear(); }

    void freshUserGetsOrdinaryViewAndLanguageIsStoredAtClose()
    {
        // Makes sure the user really is fresh; a leftover value would turn the checks below into a
        // test of something else.
        QVERIFY(TestHome::preferences()->allKeys().isEmpty());
        sim::SimulatedTransmitter device;
        {
            AppWindows windows(device);
            TForm1& form = windows.Form1();
            // Without a stored value the service value is 0: no service control is shown and the
            // polling of the transmitter runs.
            QCOMPARE(form.InternValue(), 0);
            QCOMPARE(serviceControls(form), kNone);
            QVERIFY(form.AutoGetActive());
            QVERIFY(child<QTimer>(form, "GetTimer")->isActive());
            QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(), QStringLiteral("0"));
            form.close();
        }
        const auto stored = TestHome::preferences();
        QCOMPARE(stored->value(QStringLiteral("lang")).toInt(), 0);
        // A missing value also converts to 0, so the comparison above would hold even if nothing
        // had been written. This check proves that the language was stored.
        QVERIFY(stored->contains(QStringLiteral("lang")));
        QVERIFY(!stored->contains(QStringLiteral("intern")));  // never written by the program
    }

    void storedValuesSelectTheView_data()
    {
        // "internValue" is what the window reports, "visible" the six service controls in the
        // order of serviceControls(), and "polling" the state of the automatic reading, which only
        // the service mode row expects to be off.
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
        // An unknown number is kept as it is but opens nothing: 7 is reported as 7 and the window
        // looks like the ordinary view.
        QTest::newRow("other value") << QVariant(7) << 7 << kNone << true;
        // The codes count only with their exact sign; the negative of the service code is reported
        // unchanged and leaves the ordinary view.
        QTest::newRow("negative service code")
            << QVariant(-prefs::kServiceModeCode) << -prefs::kServiceModeCode << kNone << true;
        QTest::newRow("not an integer") << QVariant(QStringLiteral("abc")) << 0 << kNone << true;
        // A text with a fraction is not cut down to its whole part: "4242.5" does not convert to
        // an integer and gives 0, not 4242.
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
        // The flag and the timer are checked against the same expectation, so that the window
        // cannot report polling while its timer stands still, or the reverse.
        QCOMPARE(child<QTimer>(form, "GetTimer")->isActive(), polling);
    }

    void storedLanguageIndexIsKeptAndWrittenBack()
    {
        // An index other than 0, because 0 is what a window without a stored language uses; a
        // value lost on reading would show up as 0 here.
        TestHome::store(QStringLiteral("lang"), 3);
        sim::SimulatedTransmitter device;
        {
            AppWindows windows(device);
            QCOMPARE(windows.Form1().LanguageIndex(), 3);
            QCOMPARE(child<QPlainTextEdit>(windows.Form1(), "Memo1")->toPlainText(),
                     QStringLiteral("3"));
            windows.Form1().close();
        }
        // The 3 was in the preferences from the start, so this shows that closing does not replace
        // it with another index. That closing writes at all is shown by the test with the fresh
        // user.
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
        // The button changes only what is shown. The service value stays as it was read, and the
        // polling that service mode switched off does not start again.
        QCOMPARE(form.InternValue(), prefs::kServiceModeCode);
        QVERIFY(!form.AutoGetActive());
    }

    // The service controls made the window wider; without them it is as wide as the
    // ordinary view again.
    void kundeNarrowsTheWindowAgain()
    {
        // Both windows live at the same time. Each takes its service value while it is built, so
        // the second window's change to the preferences leaves the first one in service mode.
        ShownWindow service(prefs::kServiceModeCode);
        QVERIFY(service.exposed);
        ShownWindow ordinary{QVariant()};
        QVERIFY(ordinary.exposed);
        TForm1& form = service.form();
        // The precondition of the test: if both windows were equally wide from the start, the last
        // comparison would hold even if the button did nothing.
        QVERIFY2(form.width() > ordinary.form().width(),
                 qPrintable(QStringLiteral("%1 and %2").arg(form.width()).arg(ordinary.form().width())));
        auto* kunde = child<QPushButton>(form, "BtnKunde");
        QTest::mouseClick(kunde, Qt::LeftButton, {}, kunde->rect().center());
        // The layout gives up the room of the hidden controls only when later events are handled,
        // so the width is polled rather than read once.
        QTRY_COMPARE(form.width(), ordinary.form().width());
    }

    void statusBarFollowsTheConnection()
    {
        sim::SimulatedTransmitter device(false);
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QCOMPARE(panel(form, 2), QStringLiteral("USB Getrennt"));
        QCOMPARE(panel(form, 3), QString());

        device.plug();
        // Plugging in is noticed some time after plug(), while events run, hence the wait. Panel 3
        // is then read without waiting: the product name must already be there when the connection
        // text changes.
        QTRY_COMPARE_WITH_TIMEOUT(panel(form, 2), QStringLiteral("USB Verbunden"), 5000);
        QCOMPARE(panel(form, 3), QString::fromWCharArray(sim::SimulatedTransmitter::kProduct));
        QVERIFY(form.EasyHID1->IsConnected());

        device.unplug();
        // The same order on the way back: as soon as panel 2 reports the loss, the product must be
        // gone and the log must hold the line about the broken link.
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
        // The log's first five lines, in exactly this order. The last two are put together from
        // the strings the simulated device reports about itself.
        const QStringList expected{
            QStringLiteral("ReadThread wird nun gestartet"),
            QStringLiteral("easy HID USB Running... away"),
            QStringLiteral("device is open, now going to read data from it"),
            QStringLiteral("Manufacturer: ") + QString::fromWCharArray(sim::SimulatedTransmitter::kManufacturer),
            QStringLiteral("Product: ") + QString::fromWCharArray(sim::SimulatedTransmitter::kProduct)};
        // The refresh hangs on a timer, so its line can fall anywhere among the others. It is
        // removed before comparing, which leaves the order of the status lines independent of the
        // machine's speed.
        QStringList statusLines = logLines(form);
        statusLines.removeAll(QStringLiteral("UpdateDaten aufruf"));  // the start-up refresh
        // Only the beginning is compared; what is logged afterwards does not matter. If there are
        // fewer than five lines, mid() returns the ones there are and the comparison fails in an
        // orderly way.
        QCOMPARE(statusLines.mid(0, expected.size()), expected);
    }

    void clearEmptiesTheLogAndNewLinesFollow()
    {
        TestHome::store(QStringLiteral("intern"), prefs::kServiceModeCode);
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        // The connection has to be up before the log is cleared: its start-up lines would
        // otherwise arrive after the clearing, and unplugging would not produce the expected line.
        QTRY_VERIFY_WITH_TIMEOUT(form.EasyHID1->IsConnected(), 5000);
        // The start-up refresh logs a line of its own; on a slow machine it could come
        // between the clearing and the unplug.
        QTRY_VERIFY_WITH_TIMEOUT(!child<QTimer>(form, "StartTimer")->isActive(), 5000);
        QTest::mouseClick(child<QPushButton>(form, "BtnClear"), Qt::LeftButton);
        QCOMPARE(child<LogView>(form, "Memo_Log")->toPlainText(), QString());
        device.unplug();
        // The line must be the very first one, which shows that clearing left neither old text nor
        // an empty line in front of it.
        QTRY_COMPARE_WITH_TIMEOUT(logLines(form).constFirst(),
                                  QStringLiteral("0, -1 : Device link broken / unpluged"), 5000);
    }

    void numbersUseCommaWhateverTheLocale()
    {
        const QLocale before;
        // A default locale with a decimal point, so that a comma in the results can come only from
        // what creating the windows sets up.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        sim::SimulatedTransmitter device;
        AppWindows windows(device);
        QDoubleSpinBox box;  // a number field created after start-up, like every settings edit
        box.setDecimals(1);
        box.setRange(0, 5000);
        box.setValue(1234.5);
        // A QDoubleSpinBox leaves out the thousands separator unless told otherwise, while
        // QLocale::toString() writes it. The same 1234.5 is therefore "1234,5" here and "1.234,5"
        // in the next comparison.
        QCOMPARE(box.text(), QStringLiteral("1234,5"));
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
        // Reading follows the same rule as writing: the comma is taken as the decimal sign.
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
        // Three dots mean a version of four parts, in the form 1.2.3.4.
        QVERIFY(QString::fromLatin1(KORVAX_VERSION).count(QLatin1Char('.')) == 3);

        QVERIFY(!child<QAction>(form, "Speichern1")->isEnabled());
        // The pages whose tabs are never shown exist all the same.
        QVERIFY(child<QWidget>(form, "TabSheet7")->isHidden());
        QVERIFY(child<QPlainTextEdit>(form, "Memo1")->isHidden());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // The first column of each row is the object name the control is searched by, the second
        // the caption the operator reads. The names are matched letter by letter, so "ffnen1" has
        // to stay as it is.
        QTest::newRow("menu") << "Datei1" << "Datei";
        QTest::newRow("Öffnen") << "ffnen1" << "Öffnen";
        QTest::newRow("Speichern") << "Speichern1" << "Speichern";
        QTest::newRow("Speichern unter") << "Speichernunter1" << "Speichern unter";
        QTest::newRow("Beenden") << "Beenden1" << "Beenden";
        QTest::newRow("group") << "GroupBox7" << "Datenübermittlung";
        QTest::newRow("Schreiben") << "BtnSchreiben" << "Schreiben";
        QTest::newRow("Lesen") << "BtnLesen" << "Lesen";
        QTest::newRow("Drucken") << "BtnDrucken" << "Drucken";
        QTest::newRow("Report Setup") << "BtnReportEdit" << "Report Setup";
        QTest::newRow("Rechner") << "ButtonRechner" << "Rechner";
        QTest::newRow("Log") << "BtnLog" << "Log";
        QTest::newRow("K") << "BtnKunde" << "K";
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        sim::SimulatedTransmitter device(false);
        AppWindows windows(device);
        // The rows mix menus, actions, a group box and buttons, so the search is for any QObject
        // and the casts below choose how the caption is read. None of the four classes derives
        // from another, so the order of the casts does not matter.
        QObject* found = windows.Form1().findChild<QObject*>(name);
        QVERIFY2(found, qPrintable(name));
        if (auto* menu = qobject_cast<QMenu*>(found))
            QCOMPARE(readAs(menu->title()), caption);
        else if (auto* action = qobject_cast<QAction*>(found))
            QCOMPARE(readAs(action->text()), caption);
        else if (auto* group = qobject_cast<QGroupBox*>(found))
            QCOMPARE(group->title(), caption);
        else if (auto* button = qobject_cast<QPushButton*>(found))
            QCOMPARE(readAs(button->text()), caption);
        else
            QFAIL("no caption to compare");
    }

    // The menu's entries in their order, the separator before "Beenden"; the buttons of
    // "Datenübermittlung" from left to right in the service view.
    // Each menu title and button of the window has an Alt key no other has, and so has each
    // entry of the menu; the keys reach them: Alt+D opens "Datei", Alt+L is "Lesen".
    void altKeysReachTheMenuAndTheButtons()
    {
        ShownWindow shown(prefs::kServiceModeCode, false);
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        // Finds the letter behind the "&" that marks an Alt key. A doubled "&&" stands for a plain
        // ampersand and is removed first. "&Lesen" gives 'l' and "A && &B" gives 'b'; lower case,
        // because Alt keys do not tell the cases apart. No mark, or one at the very end, gives a
        // null character.
        auto keyOf = [](const QString& text) {
            const QString plain = QString(text).replace(QStringLiteral("&&"), QString());
            const qsizetype at = plain.indexOf(QLatin1Char('&'));
            return at >= 0 && at + 1 < plain.size() ? plain.at(at + 1).toLower() : QChar();
        };
        // Every caption in reach at one time: the menu titles, the buttons always in sight
        // and those of one page; and the entries of the menu.
        auto* pages = child<QTabWidget>(form, "PageControl1");
        // One group for each page and one for the menu's entries. A letter may be used again on
        // another page, since only one page is in front at a time, but not twice within a group.
        QList<QStringList> groups;
        QStringList always;
        for (QAction* title : form.menuBar()->actions())
            always << title->text();
        for (QPushButton* button : form.findChildren<QPushButton*>())
            if (button->window() == &form && !pages->isAncestorOf(button))
                always << button->text();
        for (int i = 0; i < pages->count(); ++i) {
            QStringList group = always;
            for (QPushButton* button : pages->widget(i)->findChildren<QPushButton*>())
                group << button->text();
            groups << group;
        }
        QStringList entries;
        for (QAction* entry : child<QMenu>(form, "Datei1")->actions())
            if (!entry->isSeparator())
                entries << entry->text();
        groups << entries;
        for (const QStringList& captions : std::as_const(groups)) {
            QSet<QChar> keys;
            for (const QString& caption : captions) {
                const QChar key = keyOf(caption);
                QVERIFY2(!key.isNull(), qPrintable(caption + QStringLiteral(" has no key")));
                QVERIFY2(!keys.contains(key), qPrintable(caption + QStringLiteral(": key taken")));
                keys.insert(key);
            }
        }
        // Ties the check to the key press that follows: if "Lesen" moved to another letter, this
        // line would name the cause instead of the status text failing to appear.
        QCOMPARE(keyOf(child<QPushButton>(form, "BtnLesen")->text()), QChar('l'));

        // Without a transmitter "Lesen" says so in the status line.
        QTest::keyClick(&form, Qt::Key_L, Qt::AltModifier);
        // A key clicks the button as the mouse would, pressed for a moment.
        QTRY_COMPARE(form.statusBar()->currentMessage(), QStringLiteral("Kein Transmitter verbunden"));

        // The popup opens and closes through events, so both states are awaited. Escape closes it
        // again, so that no open menu is left when the window is destroyed.
        QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
        auto* datei = child<QMenu>(form, "Datei1");
        QTRY_VERIFY(datei->isVisible());
        QTest::keyClick(datei, Qt::Key_Escape);
        QTRY_VERIFY(!datei->isVisible());
    }

    void menuAndButtonOrder()
    {
        // Service mode, because the ordinary view hides four of the seven buttons, and a shown
        // window, because the sort below relies on the positions the layout has given them.
        ShownWindow shown(prefs::kServiceModeCode, false);
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        QStringList entries;
        // Separators are kept as "-" so that their place is compared too and not just the order of
        // the entries.
        for (const QAction* action : child<QMenu>(form, "Datei1")->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : readAs(action->text()));
        QCOMPARE(entries, QStringList({"Öffnen", "Speichern", "Speichern unter", "Mit Datei vergleichen…", "Mitschnitt", "-", "Beenden"}));

        QList<QPushButton*> buttons = child<QGroupBox>(form, "GroupBox7")->findChildren<QPushButton*>();
        // findChildren() follows the order of the object tree, which says nothing about the
        // screen; sorting by x gives the order from left to right.
        std::sort(buttons.begin(), buttons.end(),
                  [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
        QStringList order;
        for (const QPushButton* button : buttons)
            order << readAs(button->text());
        QCOMPARE(order, QStringList({"Schreiben", "Lesen", "Drucken", "Report Setup", "Rechner",
                                     "Log", "K"}));
    }

    void tabStripShowsEveryTabWhole_data()
    {
        QTest::addColumn<QVariant>("intern");
        QTest::addColumn<bool>("kunde");
        QTest::addColumn<QStringList>("titles");
        const QStringList ordinary{"Einstellungen", "LEDs", "Relais", "Akustischer Signalgeber",
                                   "Analogausgang", "Live", "Verlauf"};
        QStringList service = ordinary;
        // Position 5 puts "USB" between "Analogausgang" and "Live", which moves "Live" to 6 and
        // "Verlauf" to 7. The row with the K button expects the ordinary list again.
        service.insert(5, QStringLiteral("USB"));
        QTest::newRow("ordinary view") << QVariant() << false << ordinary;
        QTest::newRow("service mode") << QVariant(prefs::kServiceModeCode) << false << service;
        QTest::newRow("service mode after K") << QVariant(prefs::kServiceModeCode) << true << ordinary;
    }

    // Each tab in turn, clicked where the operator sees it: the strip never scrolls a tab
    // out of reach or under its arrows.
    void tabStripShowsEveryTabWhole()
    {
        QFETCH(QVariant, intern);
        QFETCH(bool, kunde);
        QFETCH(QStringList, titles);
        ShownWindow shown(intern);
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        if (kunde)
            QTest::mouseClick(child<QPushButton>(form, "BtnKunde"), Qt::LeftButton);
        auto* pages = child<QTabWidget>(form, "PageControl1");
        QCOMPARE(tabTitles(pages), titles);
        verifyTabsWhole(pages);
        // A failed QVERIFY inside verifyTabsWhole() returns only from that function. The test has
        // to ask for itself and stop, or it would go on clicking on a strip already known to be
        // wrong.
        if (QTest::currentTestFailed())
            return;

        for (int i = 0; i < pages->count(); ++i) {
            QTabBar* bar = pages->tabBar();
            // The position is read anew for every tab, because selecting one may move the others.
            // The click goes to the place on the strip, so a tab lying under something else would
            // not be selected.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QCOMPARE(pages->currentIndex(), i);
            QVERIFY(pages->currentWidget()->isVisible());
            // Checked after each selection as well, since choosing a tab can make a strip scroll
            // that was whole before.
            verifyTabsWhole(pages);
            if (QTest::currentTestFailed())
                return;
        }
        // Back to the first tab from the last one, in one click.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
        QCOMPARE(pages->currentIndex(), 0);

        auto* lower = child<QTabWidget>(form, "PageControl2");
        QCOMPARE(tabTitles(lower), QStringList({"Leitwert", "Temperatur"}));
        verifyTabsWhole(lower);
    }

    void windowGeometry_data()
    {
        QTest::addColumn<QVariant>("intern");
        QTest::newRow("ordinary view") << QVariant();
        QTest::newRow("service mode") << QVariant(prefs::kServiceModeCode);
    }

    // 543 x 722 below the menu bar, wider exactly as far as the tabs or the buttons need
    // with this platform's fonts, and centred on the screen.
    void windowGeometry()
    {
        QFETCH(QVariant, intern);
        ShownWindow shown(intern);
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        // The larger of the two: a minimum of 500 pixels gives 543, one of 600 gives 600. A window
        // wider than both would fail as well.
        QCOMPARE(form.width(), qMax(543, form.minimumSizeHint().width()));
        // The menu bar's height depends on the platform's font, so it is taken off before
        // comparing with the fixed height.
        QCOMPARE(form.height() - form.menuBar()->height(), 722);
        QCOMPARE(child<QTabWidget>(form, "PageControl1")->height(), 408);
        auto* group = child<QGroupBox>(form, "GroupBox7");
        QCOMPARE(group->height(), 76);
        // The group's lower edge, converted to the central widget's coordinates, must coincide
        // with that widget's height; a gap or an overhang of one pixel fails.
        QCOMPARE(group->mapTo(form.centralWidget(), QPoint(0, group->height())).y(),
                 form.centralWidget()->height());  // at the bottom, above the status bar

        // The frame with its title bar is compared with the part of the screen that taskbars leave
        // free, not with the bare window and the whole screen.
        const QPoint offset =
            form.frameGeometry().center() - form.screen()->availableGeometry().center();
        // Rounding of the two centres aside: the window grew before it was centred.
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));

        // Every button of the view whole inside its group, its caption within it, none on
        // top of another.
        QList<QRect> taken;
        // Each button is compared with those accepted before it, so every pair is checked once.
        // Hidden buttons are skipped, as they may keep an old position that overlaps a visible
        // one.
        for (const QPushButton* button : group->findChildren<QPushButton*>()) {
            if (button->isHidden())
                continue;
            const QRect place = button->geometry();
            QVERIFY2(group->contentsRect().contains(place), qPrintable(button->text()));
            QVERIFY2(place.width() > button->fontMetrics().horizontalAdvance(readAs(button->text())),
                     qPrintable(button->text()));
            for (const QRect& other : taken)
                QVERIFY2(!other.intersects(place), qPrintable(button->text()));
            taken << place;
        }
        // Guards the loop above, which would pass without checking anything if no button were
        // found. Service mode shows all seven; the ordinary view shows "Schreiben", "Lesen" and
        // "Drucken".
        QCOMPARE(taken.size(), intern.isValid() ? 7 : 3);
        const int widths[] = {10, 200, 100};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(child<QLabel>(form, qPrintable(QStringLiteral("StatusPanel%1").arg(i)))->width(),
                     widths[i]);
        auto* product = child<QLabel>(form, "StatusPanel3");
        // Unlike the three panels before it, this one has an upper limit and no fixed width, so
        // its right edge is also checked against the end of the status bar.
        QCOMPARE(product->maximumWidth(), 250);
        QVERIFY(product->geometry().right() < form.statusBar()->width());
    }

    // Leaving the page control for another control of the window refreshes, as the log
    // window shows; moving inside it, or between outside controls, does not.
    void leavingThePageControlRefreshes()
    {
        ShownWindow shown(QVariant(), false);
        QVERIFY(shown.exposed);
        TForm1& form = shown.form();
        LogView* trace = shown.windows->Form5().MemoLog;
        // The start timer's own refresh writes to this log. It has to be over before the log is
        // cleared, or its line could appear among the ones counted below.
        QTRY_VERIFY_WITH_TIMEOUT(!child<QTimer>(form, "StartTimer")->isActive(), 10000);
        trace->clear();
        const QString exitLine = QStringLiteral("UpdatePanel von: PageControl1Exit");

        QTest::mouseClick(child<QWidget>(form, "FSE_ZK"), Qt::LeftButton);
        // Without this check, and the one after the next click, an empty log would prove nothing:
        // it would also be empty if the clicks had not moved the focus at all.
        QVERIFY(child<QWidget>(form, "FSE_ZK")->hasFocus());
        QTest::mouseClick(child<QWidget>(form, "SE_TK_LIN"), Qt::LeftButton);
        QVERIFY(child<QWidget>(form, "SE_TK_LIN")->hasFocus());
        QCOMPARE(trace->toPlainText(), QString());

        QTest::mouseClick(child<QPushButton>(form, "BtnLesen"), Qt::LeftButton);
        QVERIFY(child<QPushButton>(form, "BtnLesen")->hasFocus());
        QCOMPARE(trace->toPlainText(), exitLine);
        // From one button outside to another: the text is still the single line from before, so
        // this move caused no refresh.
        QTest::mouseClick(child<QPushButton>(form, "BtnSchreiben"), Qt::LeftButton);
        QCOMPARE(trace->toPlainText(), exitLine);

        // Back into the page control and out again. Entering adds nothing and leaving adds one
        // line, which makes two in all.
        QTest::mouseClick(child<QWidget>(form, "FSE_ZK"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form, "BtnLesen"), Qt::LeftButton);
        QCOMPARE(trace->toPlainText(), exitLine + QLatin1Char('\n') + exitLine);
    }

    void startArgumentsReachTheWindow()
    {
        sim::SimulatedTransmitter device(false);
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        QCOMPARE(form.StartConfigFile(), QString());
        // The first entry is the program's own name and is not reported. The two arguments that
        // are not accepted are each logged, and the last one is taken as the file, blank included.
        form.setStartArguments(app::parseStartArguments(
            {"korvax-led", "--frobnicate", "notes.txt", "Anlage 3.zev"}));
        QCOMPARE(form.StartConfigFile(), QStringLiteral("Anlage 3.zev"));
        const QStringList lines = logLines(form);
        QVERIFY(lines.contains(QStringLiteral("Unbekanntes Startargument wird ignoriert: --frobnicate")));
        QVERIFY(lines.contains(QStringLiteral("Unbekanntes Startargument wird ignoriert: notes.txt")));
        // All lines are joined and searched for the name, so the accepted file may not turn up in
        // any message, whatever its wording.
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("Anlage 3.zev")));
    }

    void closeReportsPreferencesThatCannotBeWritten()
    {
        if (!TestHome::preferencesAreAFile())
            QSKIP("the registry cannot be made to refuse a write");
        // A folder where the preferences file should be makes every write fail.
        const QString file = TestHome::preferences()->fileName();
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        sim::SimulatedTransmitter device;
        {
            AppWindows windows(device);
            TForm1& form = windows.Form1();
            // Has to be set up before close() issues the warning. It also works as a check: Qt
            // Test fails the test if the announced message never comes.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Die Spracheinstellung konnte nicht gespeichert werden")));
            // True means that the window did close: the failed write is reported but does not keep
            // the operator from leaving.
            QVERIFY(form.close());
            QVERIFY(logLines(form).constLast().startsWith(
                QStringLiteral("Die Spracheinstellung konnte nicht gespeichert werden: ")));
        }
        // Runs after the windows are gone and clears the path for the tests that follow. rmdir()
        // removes only an empty folder, so success also shows that nothing was written into it.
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
        // Still running right after construction, so the refresh awaited next has not happened yet
        // and its line is the timer's.
        QVERIFY(child<QTimer>(form, "StartTimer")->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!child<QTimer>(form, "StartTimer")->isActive(), 10000);
        // The whole text is compared: one line, from the timer, and none from the refreshes during
        // start-up.
        QCOMPARE(trace->toPlainText(), QStringLiteral("UpdatePanel von: StartTimer"));

        // The log window exists from the start but stays hidden until the button asks for it.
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
        // Held by a pointer so that the test itself decides when the windows are destroyed and can
        // still look at the results afterwards.
        auto windows = std::make_unique<AppWindows>(device);
        TForm1& form = windows->Form1();
        QTRY_VERIFY_WITH_TIMEOUT(form.EasyHID1->IsConnected(), 10000);

        QStringList seenAtEnd;
        // Context object for the connection below. Like the list, it is declared in the test and
        // outlives the reset, so the handler can still run while the windows are being taken down.
        QObject observer;
        const LogView* log = child<LogView>(form, "Memo_Log");
        const QLabel* state = child<QLabel>(form, "StatusPanel2");
        // Connected only after the link is up, so the first connection is not recorded. The
        // handler reads the log's last line and the state label at the moment of the signal, which
        // works only while both still exist.
        QObject::connect(form.EasyHID1, &hid::TEasyHID::OnConnectionEvent, &observer, [&](bool connected) {
            seenAtEnd << QStringLiteral("%1 | %2 | %3")
                             .arg(connected ? "true" : "false", log->lines().at(log->lineCount() - 1),
                                  state->text());
        });
        device.queueRead(QByteArray("\x43\x01\x0A", 3));
        QVERIFY(device.waitUntilReadsTaken(5000));  // no event loop: the line waits in its hand-off
        windows.reset();
        // One entry shows three things: the end was reported once, the waiting line with the bytes
        // 43 01 0A was logged before it, and the status bar had already changed when this handler
        // ran.
        QCOMPARE(seenAtEnd, QStringList{"false | 0, 3 : Read not ok 43 01 0A | USB Getrennt"});
        QCOMPARE(device.closeCount(), 1);
    }

    // A plugged-in transmitter the user may not open: the product panel shows the gist
    // whole within its width, its tool tip and the log the full reason once; unplugged,
    // the panel is empty again; opened, the panel shows the product.
    void refusedTransmitterShowsWhy_data()
    {
        // "refusal" carries the enumeration as an int and is converted back in the test. An empty
        // "gist" marks the row whose text is shortened to fit and therefore cannot be given word
        // for word.
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("gist");
        QTest::addColumn<QString>("reason");
        const QString hidraw = QStringLiteral("/dev/hidraw3");
        QTest::newRow("access denied")
            << hidraw << int(hid::OpenRefusal::AccessDenied) << QStringLiteral("Permission denied")
            << QStringLiteral("Kein Zugriff auf /dev/hidraw3")
            << QStringLiteral("Transmitter an /dev/hidraw3 gefunden, aber der Zugriff ist nicht "
                              "erlaubt. Die udev-Regel des Pakets (70-korvax-led.rules) erlaubt "
                              "ihn; danach den Transmitter neu einstecken.");
        QTest::newRow("held by another program")
            << hidraw << int(hid::OpenRefusal::Busy) << QStringLiteral("Device or resource busy")
            << QStringLiteral("/dev/hidraw3 ist belegt")
            << QStringLiteral("Transmitter an /dev/hidraw3 gefunden, aber ein anderes Programm "
                              "hält ihn belegt.");
        // Only this kind of refusal quotes the system's own text; the two rows above have fixed
        // explanations that leave the detail out. The percent sign must come through unchanged.
        QTest::newRow("other, in the system's words")
            << hidraw << int(hid::OpenRefusal::Other) << QStringLiteral("Input/output error 100%")
            << QStringLiteral("/dev/hidraw3 lässt sich nicht öffnen")
            << QStringLiteral("Transmitter an /dev/hidraw3 gefunden, kann aber nicht geöffnet "
                              "werden: Input/output error 100%");
        // A device path as long as the ones hidapi lists on Windows: the panel keeps the
        // start and the end of the path and the whole reason, and loses the middle.
        const QString longPath = QStringLiteral(
            R"(\\?\hid#vid_e2b7&pid_0009#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})");
        QTest::newRow("long device path")
            << longPath << int(hid::OpenRefusal::Other) << QStringLiteral("Access is denied.")
            << QString()
            << QStringLiteral("Transmitter an %1 gefunden, kann aber nicht geöffnet werden: "
                              "Access is denied.").arg(longPath);
    }

    void refusedTransmitterShowsWhy()
    {
        QFETCH(QString, node);
        QFETCH(int, refusal);
        QFETCH(QString, detail);
        QFETCH(QString, gist);
        QFETCH(QString, reason);
        ScriptedHidApi device;
        device.listRefused(node.toStdString(), {hid::OpenRefusal(refusal), detail.toStdString()});
        AppWindows windows(device);
        TForm1& form = windows.Form1();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QLabel* product = child<QLabel>(form, "StatusPanel3");
        // The tool tip holds exactly the reason, in lines broken between words.
        QTRY_COMPARE_WITH_TIMEOUT(
            QString(product->toolTip()).replace(QLatin1Char('\n'), QLatin1Char(' ')), reason, 10000);
        // A line may exceed the limit only if it is a single word, such as a long device path,
        // since lines are broken nowhere but at blanks.
        for (const QString& line : product->toolTip().split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= app::kToolTipColumns || !line.contains(QLatin1Char(' ')),
                     qPrintable(line));
        if (gist.isEmpty()) {
            // The shortened text starts with the beginning of the path, has the ellipsis character
            // (U+2026) somewhere, and ends with the path's closing brace followed by the whole
            // message.
            QVERIFY2(panel(form, 3).startsWith(QStringLiteral(R"(\\?\hid)"))
                         && panel(form, 3).contains(QChar(0x2026))
                         && panel(form, 3).endsWith(QStringLiteral("} lässt sich nicht öffnen")),
                     qPrintable(panel(form, 3)));
        } else {
            QCOMPARE(panel(form, 3), gist);
        }
        // What the operator sees: the whole gist inside the panel, the panel inside the
        // bar. The status bar lays its panels out after the text has changed.
        QVERIFY(product->isVisible());
        // Measured anew on each call, because both the text and the room for it can change while
        // the wait below runs.
        const auto textWidth = [product] {
            return product->fontMetrics().horizontalAdvance(product->text());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(textWidth() <= product->contentsRect().width(),
                                  qPrintable(QStringLiteral("%1 px of text in %2 px")
                                                 .arg(textWidth())
                                                 .arg(product->contentsRect().width())),
                                  10000);
        QVERIFY(product->geometry().right() < form.statusBar()->width());
        QCOMPARE(panel(form, 2), QStringLiteral("USB Getrennt"));
        // The program keeps trying to open the device. After at least three more attempts the
        // reason must still be in the log exactly once, so repeated refusals do not fill it.
        const int attempts = device.openCalls();
        QVERIFY(QTest::qWaitFor([&] { return device.openCalls() >= attempts + 3; }, 10000));
        QCOMPARE(logLines(form).count(reason), 1);

        device.listRefused("", {});
        QTRY_COMPARE_WITH_TIMEOUT(panel(form, 3), QString(), 10000);
        QCOMPARE(product->toolTip(), QString());
        // The disappearance of the device does not log the old reason a second time.
        QCOMPARE(logLines(form).count(reason), 1);

        device.plug();
        QTRY_COMPARE_WITH_TIMEOUT(panel(form, 2), QStringLiteral("USB Verbunden"), 10000);
        QCOMPARE(panel(form, 3), QStringLiteral("KORVAX-LED Testgerät"));
        QCOMPARE(product->toolTip(), QString());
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
            // Checked without waiting: the action closes the window before trigger() returns.
            QVERIFY(!form.isVisible());
        }
        // Leaving by the menu stores the language just as closing the window directly does.
        QVERIFY(TestHome::preferences()->contains(QStringLiteral("lang")));
    }

private:
    // A member of the test object, so it is there before the first init() runs and is destroyed
    // only after the last test.
    TestHome home_;
};

// Creates the QApplication that the widgets need, then the test object, and runs its private slots
// in the order of their declaration. The include after it is needed because a class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
