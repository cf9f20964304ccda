// The language list and the switch, on the real windows, with catalogues written by the
// test into a folder of its own.

#include "Captions.h"
#include "SettingsWindow.h"
#include "app/Localisation.h"
#include "app/TextBounds.h"
#include "text/MessageCatalogue.h"
#include "text/ProgramVersion.h"
#include "text/ResourceFolders.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "tools/TForm5.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>

namespace {

const QByteArray kEnglish = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "unit1.rsusb_getrennt"
msgid "USB Getrennt"
msgstr "USB disconnected"

msgctxt "unit1.rsfunktionsp"
msgid "Schaltpunkt"
msgstr "Switch point"

msgctxt "unit1.rsfunktionpf"
msgid "Impulse prop Messwert"
msgstr "Pulses proportional to the value"

msgctxt "unit1.rsquellelf"
msgid "LF"
msgstr "EC"

msgctxt "unit1.rsquelletemp"
msgid "Temperatur"
msgstr "Temperature"

msgctxt "unit1.rsversion"
msgid "Version"
msgstr "Release"

msgctxt "unit1.rsprftc"
msgid "0 bis 100°C"
msgstr "0 to 100°C"

#: unit2.rstimeout
msgid "Die Zeit ist abgelaufen. Verbindungsproblem."
msgstr "Time is up. Connection problem."

msgid "Lesen"
msgstr "Read"

msgid "Einstellungen"
msgstr "Settings"

msgid "Datei"
msgstr "File"

msgid "Öffnen"
msgstr "Open"

msgid "Datenübermittlung"
msgstr "Data transfer"

msgctxt "TForm2"
msgid "Schließen"
msgstr "Close"

msgid "Kommunikation"
msgstr "Communication"

msgid "Lesen" broken
msgstr "never used"

msgid "Relais"
msgstr "Relay"
)";

// German needs a catalogue of its own to appear in the list. Its one entry maps a text to itself,
// so choosing it changes no wording.
const QByteArray kGerman = "msgid \"Lesen\"\nmsgstr \"Lesen\"\n";

// Creates the missing folders first, because opening a file for writing does not. QVERIFY returns
// from this helper alone: a failed open is recorded as a test failure, but the calling function
// goes on. The data is flushed and the file closed when the QFile goes out of scope, so the
// catalogue is complete once the call returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The tab widget must exist under that object name, because the result of findChild() is used
// without a check.
QString tabText(TForm1& form, const char* tabWidget, int index)
{
    return form.findChild<QTabWidget*>(QString::fromLatin1(tabWidget))->tabText(index);
}

}  // namespace

// Each test builds its own Window, which holds the main form, its pages, the other windows and the
// recorded dialogs. The base name and the resource root, however, are set through free or static
// functions and outlast a single test, so a test that changes them has to put them back. Most
// tests switch by selecting a row in the combo box and then calling the form's slot.
class TestLocalisation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void listsTheCatalogues();
    void switchingRetranslatesAndBack();
    void switchKeepsTheSelections();
    void newWindowsAppearTranslated();
    void choiceSurvivesARestart();
    void storedIndexBeyondTheListKeepsGerman();
    void badCaptionIsRefused();
    void problemsOfACatalogueAreLogged();
    void aPageLongTranslationStaysInTheWindow();
    void shippedCataloguesSwitchEveryWindow();

private:
    TemporaryPreferences preferences_;
    // Holds the written catalogues and the flag for the whole run; the folder is deleted together
    // with the test object. A test that adds a file here has to remove it again, as the list
    // checks expect exactly two languages.
    QTemporaryDir resources_;
};

// Runs once before the first test. The base name has to match the start of the file names,
// "anlage" for anlage.en.po, and a flag is named after the language code alone. Just en.bmp is
// written, so that the list can be checked with and without an icon.
void TestLocalisation::initTestCase()
{
    writeFile(resources_.filePath("languages/anlage.de.po"), kGerman);
    writeFile(resources_.filePath("languages/anlage.en.po"), kEnglish);
    QImage flag(16, 11, QImage::Format_RGB32);
    flag.fill(Qt::blue);
    QVERIFY(flag.save(resources_.filePath("languages/en.bmp"), "BMP"));
    lang::Localisation::setProgramBaseName(QStringLiteral("anlage"));
    app::setResourceRoot(resources_.path());
}

// Runs before each test. Without it the language index that choiceSurvivesARestart() leaves in the
// preferences would let the next window start in English.
void TestLocalisation::init()
{
    TestHome::preferences()->clear();
}


// Fixes the order the other tests build on: row 0 is German and row 1 is English. The caption
// format, code, spaced hyphen, name, matters too, as badCaptionIsRefused() shows.
void TestLocalisation::listsTheCatalogues()
{
    Window window;
    auto* list = window.child<QComboBox>("Sprachwahl");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("de - German"));
    QCOMPARE(list->itemText(1), QStringLiteral("en - English"));
    QVERIFY(list->itemIcon(0).isNull());  // neither "de.bmp" nor "yy.bmp"
    QVERIFY(!list->itemIcon(1).isNull());
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(window.form.windowTitle(), "KORVAX-LED " + GetProgramVersion());
}

void TestLocalisation::switchingRetranslatesAndBack()
{
    Window window;
    window.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    auto* list = window.child<QComboBox>("Sprachwahl");
    auto* lesen = window.child<QPushButton>("BtnLesen");
    // The labels are collected before the switch and read again after both switches, so the status
    // bar has to change the text of the same label objects and not replace them.
    const auto status = window.form.statusBar()->findChildren<QLabel*>();
    const QString title = window.form.windowTitle();
    QCOMPARE(readAs(lesen->text()), QStringLiteral("Lesen"));

    // The operator picks English from the list.
    list->showPopup();
    // The popup opens on row 0, Down moves to row 1 and Return accepts it. This is the one test
    // that goes through the combo box's own signal, so it also covers the connection to the form;
    // the others call the slot directly.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(list->currentIndex(), 1);

    QCOMPARE(readAs(lesen->text()), QStringLiteral("Read"));
    QCOMPARE(tabText(window.form, "PageControl1", 0), QStringLiteral("Settings"));
    QCOMPARE(window.child<QGroupBox>("GroupBox7")->title(), QStringLiteral("Data transfer"));
    QCOMPARE(readAs(window.form.menuBar()->actions().first()->text()), QStringLiteral("File"));
    QCOMPARE(readAs(window.form.menuBar()->actions().first()->menu()->actions().first()->text()),
             QStringLiteral("Open"));
    QCOMPARE(window.pages.CB_relais_funktion->itemText(0), QStringLiteral("Switch point"));
    QCOMPARE(window.pages.CB_relias_quelle->itemText(1), QStringLiteral("Temperature"));
    QCOMPARE(window.pages.LabelAnalogScale->text(), QStringLiteral("0 to 100°C"));
    // Just the start is compared, because the version number follows the translated word.
    QVERIFY(window.child<QLabel>("VersionLabel")->text().startsWith("Release: "));
    QVERIFY(std::any_of(status.begin(), status.end(),
                        [](QLabel* l) { return l->text() == "USB disconnected"; }));
    // This entry has no msgctxt, just a "#: unit2.rstimeout" reference, and has to be found all
    // the same.
    QCOMPARE(msg::rs(msg::rstimeout), QStringLiteral("Time is up. Connection problem."));
    QCOMPARE(window.form.windowTitle(), title);  // the name and version stay
    // A text without a translation stays German; one keyed to another window too.
    QCOMPARE(readAs(window.child<QPushButton>("BtnSchreiben")->text()), QStringLiteral("Schreiben"));
    // The entry for "Schließen" carries the context TForm2, so it has to reach the button of that
    // window, which has not been shown yet.
    QCOMPARE(window.windows.Form2().findChild<QPushButton*>("Button1")->text(),
             QStringLiteral("Close"));

    // Back to German: every text as it was.
    list->setCurrentIndex(0);
    // Selecting a row from code does not emit the signal for a user's choice, so the slot is
    // called by name. The form lives in the same thread, so the call is direct and the texts are
    // already changed when it returns.
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    QCOMPARE(readAs(lesen->text()), QStringLiteral("Lesen"));
    QCOMPARE(tabText(window.form, "PageControl1", 0), QStringLiteral("Einstellungen"));
    QCOMPARE(window.pages.CB_relais_funktion->itemText(0), QStringLiteral("Schaltpunkt"));
    QCOMPARE(window.pages.LabelAnalogScale->text(), QStringLiteral("0 bis 100°C"));
    QCOMPARE(window.windows.Form2().findChild<QPushButton*>("Button1")->text(),
             QStringLiteral("Schließen"));
    QCOMPARE(msg::rs(msg::rstimeout), QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem."));
    QVERIFY(std::any_of(status.begin(), status.end(),
                        [](QLabel* l) { return l->text() == "USB Getrennt"; }));
}

// Translating a combo box means replacing its item texts, which could easily lose the chosen row.
// Most rows set here differ from 0, so a box that fell back to its first item would be noticed.
void TestLocalisation::switchKeepsTheSelections()
{
    Window window;
    SettingsPages& p = window.pages;
    p.CB_Messbereich->setCurrentIndex(3);
    p.CB_relias_quelle->setCurrentIndex(1);
    p.CB_relais_funktion->setCurrentIndex(1);
    p.CB_analog_quelle->setCurrentIndex(0);
    p.CB_AnalogOut->setCurrentIndex(1);
    // Read before the switch, so that the label below is compared with the caption the operator
    // had chosen. With analogue source 0 the label is expected to end in that range.
    const QString range = p.CB_Messbereich->currentText();

    auto* list = window.child<QComboBox>("Sprachwahl");
    list->setCurrentIndex(1);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");

    QCOMPARE(p.CB_Messbereich->currentIndex(), 3);
    QCOMPARE(p.CB_relias_quelle->currentIndex(), 1);
    QCOMPARE(p.CB_relais_funktion->currentIndex(), 1);
    QCOMPARE(p.CB_analog_quelle->currentIndex(), 0);
    QCOMPARE(p.CB_AnalogOut->currentIndex(), 1);
    QCOMPARE(p.CB_relais_funktion->currentText(), QStringLiteral("Pulses proportional to the value"));
    QCOMPARE(p.LabelAnalogScale->text(), "0 bis " + range);  // rsprf1 has no translation here
}

// Covers a window other than the main form: its title comes from an entry without a context, its
// button from one keyed to TForm2.
void TestLocalisation::newWindowsAppearTranslated()
{
    Window window;
    auto* list = window.child<QComboBox>("Sprachwahl");
    list->setCurrentIndex(1);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    // The progress dialog was never shown; it speaks English the first time it appears.
    TForm2& progress = window.windows.Form2();
    progress.show();
    QCOMPARE(progress.windowTitle(), QStringLiteral("Communication"));
    QCOMPARE(progress.findChild<QPushButton*>("Button1")->text(), QStringLiteral("Close"));
}

void TestLocalisation::choiceSurvivesARestart()
{
    {
        Window window;
        auto* list = window.child<QComboBox>("Sprachwahl");
        list->setCurrentIndex(1);
        QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
        // The inner block ends the first window completely before the second one starts, as in a
        // real restart. The choice has to be in the preferences by then.
        window.form.close();
    }
    // What is stored is the row in the list, not the language code, so 1 means English just as
    // long as that catalogue stays second.
    QCOMPARE(TestHome::preferences()->value("lang").toInt(), 1);
    Window again;
    QCOMPARE(again.child<QComboBox>("Sprachwahl")->currentIndex(), 1);
    QCOMPARE(readAs(again.child<QPushButton>("BtnLesen")->text()), QStringLiteral("Read"));
    QCOMPARE(again.form.LanguageIndex(), 1);
}

void TestLocalisation::storedIndexBeyondTheListKeepsGerman()
{
    TestHome::store("lang", 5);
    Window window;
    // A combo box given a row it does not have selects nothing and reports -1. With two
    // catalogues, the stored 5 is such a row.
    QCOMPARE(window.child<QComboBox>("Sprachwahl")->currentIndex(), -1);
    QCOMPARE(readAs(window.child<QPushButton>("BtnLesen")->text()), QStringLiteral("Lesen"));
    QCOMPARE(window.form.windowTitle(), "KORVAX-LED " + GetProgramVersion());
    QCOMPARE(window.form.LanguageIndex(), 5);  // kept as read until a language is chosen
}

void TestLocalisation::badCaptionIsRefused()
{
    Window window;
    // A reference, not a copy, so that warnings raised later by the switch are seen in it.
    const QStringList& errors = window.dialogs.warnings;
    auto* list = window.child<QComboBox>("Sprachwahl");
    // Lacks the spaces around the hyphen that "en - English" has, so no code can be taken from it.
    // It lands in row 2, behind the two real catalogues. Exactly one warning is expected, and both
    // the texts and the language index have to stay as they were.
    list->addItem(QStringLiteral("en-English"));
    list->setCurrentIndex(2);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    QCOMPARE(errors, QStringList{"Language items are not properly formatted"});
    QCOMPARE(readAs(window.child<QPushButton>("BtnLesen")->text()), QStringLiteral("Lesen"));
    QCOMPARE(window.form.LanguageIndex(), 0);
}

void TestLocalisation::problemsOfACatalogueAreLogged()
{
    Window window;
    auto* list = window.child<QComboBox>("Sprachwahl");
    list->setCurrentIndex(1);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    const QStringList lines = window.logLines();
    // The line to look for is built from the program's own message, the path in the platform's
    // notation and the line number of the broken msgid. The wording after the number is left open,
    // hence the comparison by prefix.
    const QString expected = msg::rs(msg::rssprachdateifehler) +
                             QDir::toNativeSeparators(resources_.filePath("languages/anlage.en.po")) +
                             ":59: ";
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                         [&](const QString& l) { return l.startsWith(expected); }),
             qPrintable(lines.join('\n')));
    // The entries around the broken one are used.
    QCOMPARE(readAs(window.child<QPushButton>("BtnLesen")->text()), QStringLiteral("Read"));
    // The Relais entry stands after the broken one, so reading has to pick up again behind it.
    // "Read" above comes from the good entry before it and shows that "never used" did not replace
    // it.
    QCOMPARE(tabText(window.form, "PageControl1", 2), QStringLiteral("Relay"));
}

// A catalogue translates a button, every tab and a menu with a page of text each: they are
// shortened with "…" and say the whole text as a tool tip; the window stays on the screen
// (seven tabs side by side, each as wide as a long caption may be, are wider than it).
// Back in German every text and tool tip is as it was.
void TestLocalisation::aPageLongTranslationStaysInTheWindow()
{
    // The phrase has 27 characters with its closing space, so 800 repeats give 21600 characters,
    // far more than any screen can show on one line.
    const QString page = QStringLiteral("Drucken und noch mehr Text ").repeated(800);
    const QString path = resources_.filePath("languages/anlage.zz.po");
    QString catalogue;
    for (const char* german : {"Drucken", "Datei", "Einstellungen", "LEDs", "Relais",
                               "Akustischer Signalgeber", "Analogausgang", "Live", "Verlauf"})
        catalogue += QStringLiteral("msgid \"%1\"\nmsgstr \"%2\"\n\n").arg(QLatin1String(german), page);
    // Must be written before the Window is built, since the list of languages is taken from the
    // files found then.
    writeFile(path, catalogue.toUtf8());
    // The guard stands before the Window, so it runs after the window is gone, also when a check
    // fails and returns early. A catalogue left behind would give the later list checks a third
    // language.
    const auto removed = qScopeGuard([&] { QFile::remove(path); });
    Window window;
    window.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    // Measured once the window is exposed, when the layout has its real size; the width check at
    // the end compares against it.
    const QSize german = window.form.size();
    auto* list = window.child<QComboBox>("Sprachwahl");
    const int zz = list->findText(QStringLiteral("zz"), Qt::MatchStartsWith);
    // Rules out both -1, when the catalogue is not listed, and 0, the German row.
    QVERIFY(zz > 0);
    list->setCurrentIndex(zz);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    // Layout changes are posted as events. Without this step the widths below could still be those
    // of the German texts.
    QApplication::processEvents();

    auto* drucken = window.child<QPushButton>("BtnDrucken");
    auto* tabs = window.form.findChild<QTabWidget*>("PageControl1");
    QAction* datei = window.form.menuBar()->actions().first();
    // The limit is counted in average characters of the button's own font, so it holds for any
    // font size. The check on the button allows 100 pixels on top of it.
    const int widest = QFontMetrics(drucken->font()).averageCharWidth() * ui::kWidestCaptionChars;
    QVERIFY2(drucken->text().endsWith(QChar(0x2026)) && drucken->text().size() < 100, qPrintable(drucken->text()));
    QCOMPARE(drucken->toolTip(), page);
    QVERIFY2(drucken->width() < widest + 100, qPrintable(QString::number(drucken->width())));
    for (int i = 0; i < tabs->count(); ++i) {
        QVERIFY(tabs->tabText(i).endsWith(QChar(0x2026)));
        QCOMPARE(tabs->tabToolTip(i), page);
    }
    QVERIFY(datei->text().endsWith(QChar(0x2026)));
    // As wide as in German, or the screen where it has more room.
    const int screen = window.form.screen()->availableGeometry().width();
    QVERIFY2(window.form.width() <= std::max(german.width(), screen),
             qPrintable(QStringLiteral("%1 px wide, %2 px in German, on a screen of %3 px")
                            .arg(window.form.width()).arg(german.width()).arg(screen)));

    list->setCurrentIndex(0);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    QCOMPARE(readAs(drucken->text()), QStringLiteral("Drucken"));
    // The tool tip existed just to carry the shortened text, so it has to be gone and not merely
    // be translated back.
    QCOMPARE(drucken->toolTip(), QString());
    QCOMPARE(tabs->tabText(0), QStringLiteral("Einstellungen"));
    QCOMPARE(tabs->tabToolTip(0), QString());
    QCOMPARE(readAs(datei->text()), QStringLiteral("Datei"));
}

// The catalogues and flags that ship beside the program, as an operator meets them.
void TestLocalisation::shippedCataloguesSwitchEveryWindow()
{
    lang::Localisation::setProgramBaseName(QStringLiteral("korvax-led"));
    app::setResourceRoot(QStringLiteral(KORVAX_PROGRAM_DIR));
    // Each failed check returns from the function at once, so the base name and the resource root
    // are put back by a guard and not by lines at the end. Any test added after this one would
    // otherwise run on the shipped catalogues.
    const auto restore = qScopeGuard([this] {
        lang::Localisation::setProgramBaseName(QStringLiteral("anlage"));
        app::setResourceRoot(resources_.path());
    });
    Window window;
    auto* list = window.child<QComboBox>("Sprachwahl");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("de - German"));
    QCOMPARE(list->itemText(1), QStringLiteral("en - English"));
    QVERIFY(!list->itemIcon(0).isNull() && !list->itemIcon(1).isNull());

    list->setCurrentIndex(1);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    QCOMPARE(readAs(window.child<QPushButton>("BtnLesen")->text()), QStringLiteral("Read"));
    QCOMPARE(tabText(window.form, "PageControl1", 0), QStringLiteral("Settings"));
    QCOMPARE(tabText(window.form, "PageControl2", 0), QStringLiteral("Conductivity"));
    QCOMPARE(window.pages.CB_relais_funktion->itemText(0), QStringLiteral("Switch point"));
    const auto status = window.form.statusBar()->findChildren<QLabel*>();
    // The capital D differs from the "USB disconnected" of the test catalogue, so a match shows
    // that the shipped file was read.
    QVERIFY(std::any_of(status.begin(), status.end(),
                        [](QLabel* l) { return l->text() == "USB Disconnected"; }));
    QCOMPARE(window.windows.Form3().findChild<QPushButton*>("Button1")->text(), QStringLiteral("Understood"));
    // No shipped text is long enough to be shortened.
    for (const QAbstractButton* button : window.form.findChildren<QAbstractButton*>())
        QVERIFY2(!button->text().contains(QChar(0x2026)), qPrintable(button->text()));
    for (const QLabel* label : window.form.findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(QChar(0x2026)), qPrintable(label->text()));
    QCOMPARE(window.windows.Form5().findChild<QPushButton*>("Button1")->text(), QStringLiteral("Clear"));

    // The progress dialog runs out of time in English.
    TForm2& progress = window.windows.Form2();
    progress.show();
    progress.OpenProgress(msg::rs(msg::rsleseconfig));
    // The timer's slot is called directly, so the test does not have to wait for real time to
    // pass. The message has to be there after 31 ticks at the latest and stay if it came earlier.
    for (int i = 0; i < 31; ++i)
        progress.Timer1Timer();
    QCOMPARE(progress.Label1->text(), QStringLiteral("Time is up. Connection problem."));

    list->setCurrentIndex(0);
    QMetaObject::invokeMethod(&window.form, "SprachwahlChange");
    QCOMPARE(readAs(window.child<QPushButton>("BtnLesen")->text()), QStringLiteral("Lesen"));
    QCOMPARE(tabText(window.form, "PageControl2", 0), QStringLiteral("Leitwert"));
    QCOMPARE(window.windows.Form3().findChild<QPushButton*>("Button1")->text(), QStringLiteral("Verstanden"));
}

// Supplies main() with a QApplication and runs the private slots in the order of their
// declaration. The .moc file is included because the class with Q_OBJECT is defined in this source
// file.
QTEST_MAIN(TestLocalisation)
#include "tst_localisation.moc"
