// The settings report: the value of every variable, filling a template, the choice of
// the template, the preview with its exports and the designer, on the real main window.

#include "SettingsWindow.h"
#include "text/MessageCatalogue.h"
#include "text/ProgramVersion.h"
#include "text/ResourceFolders.h"
#include "tools/ReportCommands.h"
#include "tools/ReportDesigner.h"
#include "tools/ReportPreview.h"
#include "tools/ReportTemplate.h"
#include "tools/ReportValues.h"
#include "widgets/FloatSpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

using reporting::ReportInputs;

namespace {

// The inputs of a fresh start in "5.000µS", as the pages show them.
ReportInputs defaults()
{
    // Fields not set here keep the initial values of ReportInputs. The rows of values_data with an
    // empty change show their effect, such as "1" for ZK and "Nat" for TkNatLin.
    ReportInputs in;
    in.programVersion = QStringLiteral("1.0.0.1");
    in.unit = QStringLiteral("µS");
    in.fullScale = 5000;
    in.linearText = QStringLiteral("0,0");
    in.redMin = QStringLiteral("2000");
    in.redMax = QStringLiteral("5000");
    in.greenMin = QStringLiteral("0");
    in.greenMax = QStringLiteral("3000");
    in.relayMin = QStringLiteral("4500");
    in.relayMax = QStringLiteral("5000");
    in.relayDelayOn = QStringLiteral("0");
    in.relayDelayOff = QStringLiteral("0");
    in.analogSource = 1;
    in.piezoMin = QStringLiteral("4500");
    in.piezoMax = QStringLiteral("5000");
    in.piezoDelayOn = QStringLiteral("3");
    in.piezoDelayOff = QStringLiteral("7");
    return in;
}

// Creates missing parent folders first. A failed open marks the running test as failed but returns
// only from this helper; the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened and an empty one both give an empty array, so a caller that must
// tell them apart has to check further.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the preview through the application's list of top-level windows, since the click that
// opens it returns nothing. Closed previews may still be listed, hence the visibility check. With
// several open, the first in the list is returned.
reporting::ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<reporting::ReportPreview*>(w); preview && preview->isVisible())
            return preview;
    return nullptr;
}

// Every template variable of the shipped templates, with what the window of a fresh
// start gives for it.
const QStringList kEveryVariable{
    "Gereat", "Filename", "Version", "MBAW", "ZK", "ZK Abgl", "TkNatLin", "RefTemp",
    "LED_gruen_min", "LED_gruen_max", "LED_rot_min", "LED_rot_max", "REL1_Quelle",
    "REL1_Funktion", "REL1_Ein", "REL1_Aus", "REL1_VerzEin", "REL1_VerzAus", "REL1_NC",
    "PIEZO_Enable", "PIEZO_Funktion", "PIEZO_Ein", "PIEZO_Aus", "PIEZO_VerzEin",
    "PIEZO_VerzAus", "ANALQuelle", "ANALSignal"};

}  // namespace

// Most tests build a Window, act on its real widgets and read the result from the log, the
// scripted dialogs, the preview or the files written. init and cleanup run around every test, and
// around every row of a test with data, because template folder, resource root and translations
// outlive a single Window.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void values_data();
    void values();
    void fillEscapesAndAsksInOrder();
    void templateChoice_data();
    void templateChoice();
    void valuesFromTheWindow();
    void cellConstantTrimPrintsAsHeld_data();
    void cellConstantTrimPrintsAsHeld();
    void printShowsThePreviewWithEveryValue();
    void exportsHoldEveryValue();
    void exportToAFolderThatIsAFileFails();
    void designerEditsPreviewsAndSaves();
    void designerSaveFailureKeepsTheTemplate();
    void theDesignersMessagesStayOnTheDesigner();

private:
    TemporaryPreferences preferences_;
    // Lives as long as the test object, so useTemplates has to empty the reports folder in it
    // before each new set.
    QTemporaryDir resources_;
    void useTemplates(const QStringList& codes);
};

// No test finds templates of the operator's own that another left.
void TestReport::init()
{
    // The first call clears a folder, the second a plain file of the same name, which the
    // save-failure tests put there. Whichever does not apply has no effect.
    QDir(reporting::userTemplateFolder()).removeRecursively();
    QFile::remove(reporting::userTemplateFolder());
}

void TestReport::cleanup()
{
    // Both settings are held outside the window and would carry over into the next test. Qt Test
    // calls cleanup after a failed check as well, which code at the end of a test would miss.
    app::setResourceRoot({});
    msg::setTranslations({});
    // A preview left open would be found by openPreview in the next test and taken for that test's
    // own.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<reporting::ReportPreview*>(w))
            w->close();
}

void TestReport::useTemplates(const QStringList& codes)
{
    // Without this a template from the previous row would remain, and the rows that expect a
    // missing one would find it.
    QDir(resources_.filePath("reports")).removeRecursively();
    // Each template begins with its own code, so the printed text tells which one was chosen.
    // {{Datum}} is an unknown name and shows how such a name prints: "de 0..5000µS Var
    // n/f:"Datum"".
    for (const QString& code : codes)
        writeFile(resources_.filePath("reports/led_" + code + ".html"),
                  "<p>" + code.toUtf8() + " {{MBAW}} {{Datum}}</p>");
    app::setResourceRoot(resources_.path());
}

void TestReport::values_data()
{
    // A keyword that values() translates into changed inputs; empty means the defaults as they
    // are.
    QTest::addColumn<QString>("change");  // what differs from the defaults
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("Gereat") << "" << "Gereat" << "KORVAX-LED";
    QTest::newRow("Caption") << "" << "Caption" << "KORVAX-LED";
    QTest::newRow("Filename none") << "" << "Filename" << "";
    QTest::newRow("Filename") << "file" << "Filename" << "/daten/anlage 1.zev";
    QTest::newRow("Version") << "" << "Version" << "1.0.0.1";
    QTest::newRow("MBAW") << "" << "MBAW" << "0..5000µS";
    QTest::newRow("MBAW mS") << "mS" << "MBAW" << "0..200mS";
    QTest::newRow("ZK 1") << "" << "ZK" << "1";
    QTest::newRow("ZK 01") << "zk01" << "ZK" << "01";
    QTest::newRow("ZK 001") << "zk001" << "ZK" << "001";
    // The trim is held as a number and printed with a decimal comma: -1.5 becomes "-1,5%". Zero
    // prints without decimals.
    QTest::newRow("ZK Abgl") << "trim" << "ZK Abgl" << "-1,5%";
    QTest::newRow("ZK Abgl zero") << "" << "ZK Abgl" << "0%";
    QTest::newRow("Nat") << "" << "TkNatLin" << "Nat";
    QTest::newRow("Lin") << "lin" << "TkNatLin" << "Lin 2,0%";
    QTest::newRow("RefTemp 25") << "" << "RefTemp" << "25°";
    QTest::newRow("RefTemp 20") << "ref20" << "RefTemp" << "20°";
    // The LED variables carry the other LED's values.
    QTest::newRow("LED_gruen_min is red") << "" << "LED_gruen_min" << "2000µS";
    // Worked through: redMax is 5000 and the unit µS, so LED_gruen_max prints 5000µS.
    // valuesFromTheWindow expects the same crossing for LED_gruen_min, so the two tests have to
    // change together.
    QTest::newRow("LED_gruen_max is red") << "" << "LED_gruen_max" << "5000µS";
    QTest::newRow("LED_rot_min is green") << "" << "LED_rot_min" << "0µS";
    QTest::newRow("LED_rot_max is green") << "" << "LED_rot_max" << "3000µS";
    QTest::newRow("REL1_Quelle LF") << "" << "REL1_Quelle" << "LF";
    QTest::newRow("REL1_Quelle Temperatur") << "relayTemp" << "REL1_Quelle" << "Temperatur";
    QTest::newRow("REL1_Funktion points") << "" << "REL1_Funktion" << "Schaltpunkt";
    QTest::newRow("REL1_Funktion pulses") << "pulses" << "REL1_Funktion" << "Impulse prop Messwert";
    QTest::newRow("REL1_Ein") << "" << "REL1_Ein" << "4500µS";
    // With temperature as source the points take °C in place of the range's unit, and the text of
    // the edit is printed as it stands.
    QTest::newRow("REL1_Ein Temperatur") << "relayTemp" << "REL1_Ein" << "20,0°C";
    QTest::newRow("REL1_Aus Temperatur") << "relayTemp" << "REL1_Aus" << "30,0°C";
    QTest::newRow("REL1_VerzEin") << "" << "REL1_VerzEin" << "0 sec.";
    QTest::newRow("REL1_VerzAus") << "delays" << "REL1_VerzAus" << "12 sec.";
    QTest::newRow("REL1_NC normal") << "" << "REL1_NC" << "Normal";
    QTest::newRow("REL1_NC inverted") << "invert" << "REL1_NC" << "Invertiert";
    QTest::newRow("ANALQuelle") << "" << "ANALQuelle" << "Temperatur";
    QTest::newRow("ANALQuelle LF") << "analogLF" << "ANALQuelle" << "LF";
    QTest::newRow("ANALSignal 0..20") << "" << "ANALSignal" << "0..20mA";
    QTest::newRow("ANALSignal 4..20") << "4mA" << "ANALSignal" << "4..20mA";
    QTest::newRow("PIEZO_Enable") << "" << "PIEZO_Enable" << "Aktiviert";
    QTest::newRow("PIEZO_Funktion") << "" << "PIEZO_Funktion" << "Normal";
    QTest::newRow("PIEZO_Funktion alarm") << "alarm" << "PIEZO_Funktion" << "Alarm";
    QTest::newRow("PIEZO_Ein") << "" << "PIEZO_Ein" << "4500µS";
    QTest::newRow("PIEZO_Aus") << "" << "PIEZO_Aus" << "5000µS";
    QTest::newRow("PIEZO_VerzEin") << "" << "PIEZO_VerzEin" << "3 sec.";
    QTest::newRow("PIEZO_VerzAus") << "" << "PIEZO_VerzAus" << "7 sec.";
    // Five of the six PIEZO variables print nothing while the sounder is off. PIEZO_Enable still
    // has to say so and has its own row.
    for (const char* name : {"PIEZO_Funktion", "PIEZO_Ein", "PIEZO_Aus", "PIEZO_VerzEin",
                             "PIEZO_VerzAus"})
        QTest::newRow(qPrintable(QStringLiteral("%1 sounder off").arg(name)))
            << "piezoOff" << name << "";
    QTest::newRow("PIEZO_Enable off") << "piezoOff" << "PIEZO_Enable" << "Deaktiviert";
    // An unknown name leaves a visible mark with the name in it instead of an empty place. Other
    // tests search the printed text for this mark.
    QTest::newRow("unknown name") << "" << "Datum" << "Var n/f:\"Datum\"";
    QTest::newRow("names compare with case") << "" << "mbaw" << "Var n/f:\"mbaw\"";
    QTest::newRow("empty name") << "" << "" << "Var n/f:\"\"";
}

void TestReport::values()
{
    QFETCH(QString, change);
    QFETCH(QString, name);
    QFETCH(QString, value);

    // Each row starts from fresh defaults and changes only what its keyword names.
    ReportInputs in = defaults();
    // The last branch fails the row for a keyword not listed, so a typing error in the data cannot
    // pass as "no change". "piezoOff" also sets the alarm, which shows that a sounder switched off
    // leaves PIEZO_Funktion empty whatever its function is.
    if (change == "file")
        in.currentConfigFile = "/daten/anlage 1.zev";
    else if (change == "mS")
        in.unit = "mS", in.fullScale = 200;
    else if (change == "zk01")
        in.cellConstant = 1;
    else if (change == "zk001")
        in.cellConstant = 2;
    else if (change == "trim")
        in.zkTrim = -1.5;
    else if (change == "lin")
        in.natural = false, in.linearText = "2,0";
    else if (change == "ref20")
        in.reference20 = true;
    else if (change == "relayTemp")
        in.relaySource = 1, in.relayMin = "20,0", in.relayMax = "30,0";
    else if (change == "pulses")
        in.relayFunction = 1;
    else if (change == "delays")
        in.relayDelayOff = "12";
    else if (change == "invert")
        in.relayInverted = true;
    else if (change == "analogLF")
        in.analogSource = 0;
    else if (change == "4mA")
        in.analogSignal = 1;
    else if (change == "alarm")
        in.piezoAlarm = true;
    else if (change == "piezoOff")
        in.piezoActive = false, in.piezoAlarm = true;
    else
        QVERIFY2(change.isEmpty(), qPrintable(change));

    QCOMPARE(reporting::valueOf(name, in), value);
}

void TestReport::fillEscapesAndAsksInOrder()
{
    QStringList asked;
    // Records every request and answers the file name with characters that mean something in HTML;
    // other names come back in brackets, so they are easy to find in the result.
    const auto valueOf = [&asked](const QString& name) {
        asked << name;
        return name == "Filename" ? QStringLiteral("a<b>&c\".zev") : QStringLiteral("[%1]").arg(name);
    };
    // The last placeholders are the edge cases: @date is filled by the report itself, while single
    // braces, an empty name and a name with a line break inside are no variables and stay as text.
    const QString filled = reporting::fill(
        "<h1>{{Gereat}}</h1><p>{{Filename}} {{ZK Abgl}} {{Gereat}} {{@date}} {x} {{}} {{a\nb}}</p>",
        valueOf);
    // Gereat appears twice because the value is asked for at each place it is used, in the order
    // of the text.
    QCOMPARE(asked, (QStringList{"Gereat", "Filename", "ZK Abgl", "Gereat"}));
    QVERIFY2(filled.startsWith("<h1>[Gereat]</h1><p>a&lt;b&gt;&amp;c&quot;.zev [ZK Abgl] [Gereat] "),
             qPrintable(filled));
    QVERIFY(filled.endsWith(" {x} {{}} {{a\nb}}</p>"));
    // The report's own date, not asked of the program.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Yesterday's date is accepted too, in case midnight passes between filling the text and
    // reading the clock here.
    QVERIFY2(filled.contains(today) || filled.contains(QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")),
             qPrintable(filled));

    // The escaped file name cannot change the layout: it prints as it is.
    QTextDocument document;
    // Reads the escaped text back through Qt's HTML parser: &lt;b&gt; has to come out as the
    // characters <b> and not start bold type.
    document.setHtml(reporting::fill("<p>{{Filename}}</p>", valueOf));
    QCOMPARE(document.toPlainText(), QStringLiteral("a<b>&c\".zev"));
}

void TestReport::templateChoice_data()
{
    QTest::addColumn<QStringList>("templates");
    QTest::addColumn<QString>("caption");  // of the selected language item; empty: none
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("chosen");   // empty: the operator is told

    // The rows together give the rule: the code comes from the caption in lower case, its template
    // is used if present, and otherwise the German one. This works one way only; an English
    // template does not stand in for a missing German one.
    QTest::newRow("en present") << QStringList{"de", "en"} << "en - English" << "SP:en" << "en";
    QTest::newRow("en missing") << QStringList{"de"} << "en - English" << "SP:en" << "de";
    QTest::newRow("de") << QStringList{"de", "en"} << "de - German" << "SP:de" << "de";
    QTest::newRow("no selection") << QStringList{"de", "en"} << "" << "SP:" << "de";
    QTest::newRow("upper-case caption") << QStringList{"de", "en"} << "EN - English" << "SP:en" << "en";
    QTest::newRow("nothing at all") << QStringList{} << "en - English" << "SP:en" << "";
    QTest::newRow("only en, none selected") << QStringList{"en"} << "" << "SP:" << "";
}

void TestReport::templateChoice()
{
    QFETCH(QStringList, templates);
    QFETCH(QString, caption);
    QFETCH(QString, logLine);
    QFETCH(QString, chosen);
    useTemplates(templates);

    Window window;
    // A reference, so messages added after this line are seen as well.
    const QStringList& errors = window.dialogs.warnings;
    auto* list = window.child<QComboBox>("Sprachwahl");
    // The window's own entries are removed so that the row alone decides. Left empty, the list has
    // no current item, which is the "no selection" case.
    list->clear();
    if (!caption.isEmpty()) {
        list->addItems({"de - German", caption});
        // A combo box selects its first entry when it is filled, so the caption under test has to
        // be selected explicitly.
        list->setCurrentIndex(1);
    }
    QTest::mouseClick(window.child<QPushButton>("BtnDrucken"), Qt::LeftButton);
    // The log shows the language asked for, not the template used: with only "de" present and
    // English selected it still says "SP:en".
    QCOMPARE(window.logLines().last(), logLine);

    reporting::ReportPreview* preview = openPreview();
    // Exactly one message and no preview. It names led_de.html, the last template tried, even
    // where English was selected.
    if (chosen.isEmpty()) {
        QVERIFY(!preview);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(msg::rs(msg::rsberichtfehlt)), qPrintable(errors[0]));
        QVERIFY2(errors[0].contains("led_de.html"), qPrintable(errors[0]));
        return;
    }
    QVERIFY(errors.isEmpty());
    QVERIFY(preview);
    QCOMPARE(preview->document().toPlainText(), chosen + " 0..5000µS Var n/f:\"Datum\"");
}

void TestReport::valuesFromTheWindow()
{
    Window window;
    SettingsPages& p = window.pages;
    // Asks the window the way the report does, so these checks cover the path from the widgets to
    // the inputs, which values() leaves out.
    auto value = [&window](const char* name) { return window.form.frReport1GetValue(name); };

    QCOMPARE(value("MBAW"), QStringLiteral("0..5000µS"));
    QCOMPARE(value("LED_gruen_min"), QStringLiteral("2000µS"));
    QCOMPARE(value("Version"), GetProgramVersion());
    QCOMPARE(value("TkNatLin"), QStringLiteral("Nat"));

    QTest::mouseClick(p.RB_TK_LIN, Qt::LeftButton);
    p.SE_TK_LIN->setValue(2.0);
    QCOMPARE(value("TkNatLin"), QStringLiteral("Lin 2,0%"));

    // The source is switched before the points are set, because the limits of both edits depend on
    // it; with temperature they end at 100.
    p.CB_relias_quelle->setCurrentIndex(1);
    p.FloatSpinEdit_relais_min->setValue(20);
    p.FloatSpinEdit_relais_max->setValue(30);
    // Comparing with the edit's own text leaves the number of decimals to the edit. The check for
    // "20" below makes sure the number itself arrived.
    QCOMPARE(value("REL1_Ein"), p.FloatSpinEdit_relais_min->cleanText() + "°C");
    QCOMPARE(value("REL1_Aus"), p.FloatSpinEdit_relais_max->cleanText() + "°C");
    QVERIFY(value("REL1_Ein").startsWith("20"));

    p.cbPiezoAktiv->setChecked(false);
    QCOMPARE(value("PIEZO_Enable"), QStringLiteral("Deaktiviert"));
    QCOMPARE(value("PIEZO_Ein"), QString());
    QCOMPARE(value("Datum"), QStringLiteral("Var n/f:\"Datum\""));

    // The value comes back unescaped; escaping is the task of fill(), and doing it here too would
    // print &lt; in the report.
    window.form.CurrentConfigFile = "/tmp/a<b>&c.zev";
    QCOMPARE(value("Filename"), QStringLiteral("/tmp/a<b>&c.zev"));
}

// "ZK Abgl" is the trim as the settings hold it: a value loaded from a file or the device
// prints in full, though the edit shows one decimal; a value stepped afterwards prints as
// shown.
void TestReport::cellConstantTrimPrintsAsHeld_data()
{
    QTest::addColumn<double>("loaded");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("printed");
    QTest::newRow("6,55 from a file") << 6.55 << 0 << "6,55%";
    QTest::newRow("negative, two places") << -1.25 << 0 << "-1,25%";
    QTest::newRow("one place") << 6.5 << 0 << "6,5%";
    QTest::newRow("whole") << 3.0 << 0 << "3%";
    // "as shown" is no expected text. The test replaces it with what the edit displays after the
    // step.
    QTest::newRow("stepped after the load") << 6.55 << 1 << "as shown";
}

void TestReport::cellConstantTrimPrintsAsHeld()
{
    QFETCH(double, loaded);
    QFETCH(int, steps);
    QFETCH(QString, printed);
    Window window;
    config::FloatSpinEdit* trim = window.pages.FSE_ZK;
    // Loading through the settings model takes the route of a file. Setting the edit directly
    // would lose the second decimal that this test is about.
    config::ConfigFileValues file;  // a file's trim, the rest as the file's defaults
    file.cellConstantTrim = loaded;
    window.form.settingsModel().loadConfigFileValues(file);
    if (steps > 0) {
        // Key events need a window on screen and the focus in the edit, so only the row with steps
        // shows the window.
        window.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        trim->setFocus();
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(trim, Qt::Key_Up);
        // Makes sure the key press really changed the value; otherwise the comparison below would
        // say nothing about stepping.
        QVERIFY(trim->value() > loaded);
        // From here the expectation is the displayed text, as the step replaces the loaded 6.55 by
        // a value the edit can show.
        printed = trim->cleanText() + '%';
    }
    QCOMPARE(window.form.frReport1GetValue("ZK Abgl"), printed);
}

void TestReport::printShowsThePreviewWithEveryValue()
{
    // The folder comes from the build. With the real templates the test also catches a variable
    // that a template has dropped or misspelt.
    app::setResourceRoot(QStringLiteral(KORVAX_PROGRAM_DIR));  // the shipped templates
    Window window;
    window.form.CurrentConfigFile = "/tmp/a<b>&c.zev";
    window.form.show();
    QTest::mouseClick(window.child<QPushButton>("BtnDrucken"), Qt::LeftButton);
    reporting::ReportPreview* preview = openPreview();
    QVERIFY(preview);
    // The preview blocks the main window for the operator, yet the click has already returned
    // here, so opening it does not wait for it to be closed.
    QVERIFY(preview->windowModality() != Qt::NonModal);
    const QString text = preview->document().toPlainText();
    // Expected values come from the same function that fills the report, so the loop checks that
    // each one reaches the page; whether they are right is the matter of values() and
    // valuesFromTheWindow.
    for (const QString& name : kEveryVariable)
        QVERIFY2(text.contains(window.form.frReport1GetValue(name)), qPrintable(name));
    QVERIFY(text.contains("a<b>&c.zev"));
    QVERIFY(!text.contains("Var n/f:"));  // the shipped template names only known variables
    QVERIFY(!text.contains("{{"));
    // Zoom and print come from the preview itself, the exports from our two actions.
    auto* toolBar = preview->findChild<QToolBar*>();
    // Actions are found by object name, which does not change with the language of their captions.
    // Renaming one breaks this check.
    QVERIFY(toolBar);
    QStringList actions;
    for (QAction* action : toolBar->actions())
        actions << action->objectName();
    QVERIFY(actions.contains("exportPdf"));
    QVERIFY(actions.contains("frTextExport1"));
}

void TestReport::exportsHoldEveryValue()
{
    app::setResourceRoot(QStringLiteral(KORVAX_PROGRAM_DIR));
    Window window;
    // An empty value is contained in any text. With the sounder on, the PIEZO variables have
    // something to print and their checks mean something.
    window.pages.cbPiezoAktiv->setChecked(true);
    window.form.show();
    QTest::mouseClick(window.child<QPushButton>("BtnDrucken"), Qt::LeftButton);
    reporting::ReportPreview* preview = openPreview();
    QVERIFY(preview);

    QTemporaryDir dir;
    // Answers the file dialog by suffix, so one rule serves both exports: bericht.txt and
    // bericht.pdf. It refers to dir, which has to exist until the last export is done.
    window.dialogs.choose = [&dir](const ScriptedDialogs::FileAsked& asked) {
        return dir.filePath("bericht." + asked.suffix);
    };
    preview->exportTextAsked();
    // The text file is read as UTF-8; with another encoding the µ and ° in the values would not
    // match.
    const QString text = QString::fromUtf8(readFile(dir.filePath("bericht.txt")));
    QVERIFY(!text.isEmpty());
    for (const QString& name : kEveryVariable)
        QVERIFY2(text.contains(window.form.frReport1GetValue(name)), qPrintable(name));

    preview->exportPdfAsked();
    const QString pdf = dir.filePath("bericht.pdf");
    // The signature is checked before the external tool is looked for, so this much is tested on
    // every machine.
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    // Reading the text out of a PDF needs this tool. Without it the rest is skipped and reported
    // as such, after the text export has been checked in full.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup installs it");
    QProcess process;
    // The final "-" sends the text to standard output, and -layout keeps what stands on one line
    // of the page together.
    process.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(process.waitForFinished(30000));
    const QString pdfText = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& name : kEveryVariable)
        QVERIFY2(pdfText.contains(window.form.frReport1GetValue(name)), qPrintable(name));
}

void TestReport::exportToAFolderThatIsAFileFails()
{
    QTemporaryDir dir;
    // A path below a plain file cannot be created by any user, root included, so the failure does
    // not hang on permissions.
    writeFile(dir.filePath("datei"), "kein Ordner");
    const auto document = reporting::reportDocument("<p>x</p>");
    QString error;
    QVERIFY(!reporting::exportText(*document, dir.filePath("datei/bericht.txt"), &error));
    QVERIFY(!error.isEmpty());
    // Cleared so that the next check sees the message of the PDF export and not the one left from
    // the text export.
    error.clear();
    QVERIFY(!reporting::exportPdf(*document, dir.filePath("datei/bericht.pdf"), &error));
    QVERIFY(!error.isEmpty());
    // The failed exports must not touch the file that stood in their way.
    QCOMPARE(readFile(dir.filePath("datei")), QByteArray("kein Ordner"));

    // Through the preview, the operator is told.
    QStringList errors;
    // The scripted dialog returns the impossible path, and the callback collects what the operator
    // would be told. Both are declared before the preview that uses them and so outlive it.
    ScriptedDialogs dialogs;
    dialogs.chosenFile = dir.filePath("datei/bericht.txt");
    reporting::ReportPreview preview("<p>x</p>", dialogs, [&errors](const QString& e) { errors << e; },
                                     nullptr);
    preview.exportTextAsked();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith(msg::rs(msg::rsexportnichtgespeichert)));
}

void TestReport::designerEditsPreviewsAndSaves()
{
    useTemplates({"de"});
    Window window;
    window.form.show();
    // The designer starts from the template in use, here the shipped German one, and previews it
    // with the window's current values.
    window.form.reports().design(QString());
    reporting::ReportDesigner* designer = window.form.reports().designer();
    QVERIFY(designer && designer->isVisible());
    QCOMPARE(designer->Source->toPlainText(), QStringLiteral("<p>de {{MBAW}} {{Datum}}</p>"));
    QCOMPARE(designer->Preview->toPlainText(), QStringLiteral("de 0..5000µS Var n/f:\"Datum\""));

    // With everything selected, the first typed character replaces the old template.
    designer->Source->selectAll();
    QTest::keyClicks(designer->Source, "<p>Bereich {{MBAW}}, LED {{LED_gruen_min}}</p>");
    // Called directly, so the check does not depend on when the designer would refresh by itself.
    designer->refreshPreview();
    QCOMPARE(designer->Preview->toPlainText(), QStringLiteral("Bereich 0..5000µS, LED 2000µS"));

    // Reset is offered only while a copy of the operator's own exists; the checks after saving and
    // after the reset follow it through both changes.
    QVERIFY(!designer->BtnReset->isEnabled());  // nothing of the operator's own yet
    QTest::mouseClick(designer->BtnSave, Qt::LeftButton);
    // The operator's own copy in the user's data folder; the shipped template stays.
    const QString copy = reporting::userTemplateFolder() + QStringLiteral("/led_de.html");
    // The whole content is compared, so a line break or any other byte added on saving would show.
    QCOMPARE(readFile(copy), QByteArray("<p>Bereich {{MBAW}}, LED {{LED_gruen_min}}</p>"));
    QCOMPARE(readFile(resources_.filePath("reports/led_de.html")),
             QByteArray("<p>de {{MBAW}} {{Datum}}</p>"));
    QVERIFY(designer->windowTitle().endsWith(QDir::toNativeSeparators(copy)));
    QVERIFY(designer->BtnReset->isEnabled());

    // The next "Drucken" uses the saved template.
    QTest::mouseClick(window.child<QPushButton>("BtnDrucken"), Qt::LeftButton);
    reporting::ReportPreview* preview = openPreview();
    QVERIFY(preview);
    QCOMPARE(preview->document().toPlainText(), QStringLiteral("Bereich 0..5000µS, LED 2000µS"));
    // Closed before the next print; otherwise openPreview could return this preview with the old
    // text.
    preview->close();

    // Back to the shipped template: the copy is gone, printing uses the shipped one again.
    QTest::mouseClick(designer->BtnReset, Qt::LeftButton);
    // The reset deletes the copy, brings the shipped text back into the editor and disables its
    // own button, all in one click.
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(designer->Source->toPlainText(), QStringLiteral("<p>de {{MBAW}} {{Datum}}</p>"));
    QVERIFY(!designer->BtnReset->isEnabled());
    QTest::mouseClick(window.child<QPushButton>("BtnDrucken"), Qt::LeftButton);
    preview = openPreview();
    QVERIFY(preview);
    QVERIFY(preview->document().toPlainText().startsWith(QStringLiteral("de 0..5000µS")));
}

void TestReport::designerSaveFailureKeepsTheTemplate()
{
    useTemplates({"de"});
    Window window;
    const QStringList& errors = window.dialogs.warnings;
    window.form.reports().design(QString());
    reporting::ReportDesigner* designer = window.form.reports().designer();
    QVERIFY(designer);
    designer->Source->selectAll();
    QTest::keyClicks(designer->Source, "<p>neu</p>");

    // A file takes the name of the operator's template folder: root cannot write there.
    const QString folder = reporting::userTemplateFolder();
    // The folder has to go first, since a file cannot be created under a name that a folder holds.
    QDir(folder).removeRecursively();
    writeFile(folder, "eine Datei");
    // Runs on every way out, including an early return from a failed check, so the blocking file
    // does not hinder a later save.
    const auto restore = qScopeGuard([&] { QFile::remove(folder); });
    // save() reports the failure to its caller as well as to the operator, and the message names
    // the template concerned.
    QVERIFY(!designer->save());
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith(msg::rs(msg::rsberichtnichtgespeichert)));
    QVERIFY(errors[0].contains("led_de.html"));
    QCOMPARE(readFile(resources_.filePath("reports/led_de.html")),
             QByteArray("<p>de {{MBAW}} {{Datum}}</p>"));
    QCOMPARE(readFile(folder), QByteArray("eine Datei"));
    QVERIFY(designer->Source->document()->isModified());  // the edit is still there to save
}

// A failed save in the designer says so in a box on the designer, not on the main window.
void TestReport::theDesignersMessagesStayOnTheDesigner()
{
    useTemplates({"de"});
    Window window;
    // With this set the warning comes as a real QMessageBox, which the timer below looks for; the
    // other tests read it from the warnings list.
    window.dialogs.toolkitWarnings = true;
    window.form.show();
    window.form.reports().design(QString());
    reporting::ReportDesigner* designer = window.form.reports().designer();
    QVERIFY(designer);
    designer->activateWindow();
    // activateWindow only asks the window system, so the test waits until the designer really is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(designer));
    const QString folder = reporting::userTemplateFolder();
    QDir(folder).removeRecursively();
    writeFile(folder, "eine Datei");
    const auto restore = qScopeGuard([&] { QFile::remove(folder); });

    QWidget* boxParent = nullptr;
    // Has to be set up before the click: the box runs its own event loop and the click does not
    // return until it is closed. The timer fires inside that loop, notes the parent and closes the
    // box. The captured locals are still alive then, because the test function is waiting in the
    // click.
    QTimer::singleShot(0, designer, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                boxParent = box->parentWidget();
                box->accept();
            }
    });
    QTest::mouseClick(designer->BtnSave, Qt::LeftButton);
    // If no box appeared, boxParent is still null and the comparison fails, so this also checks
    // that there was a message.
    QCOMPARE(boxParent, designer);
}

// Creates the application object that widgets need, unlike the range tests, which do without one.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
