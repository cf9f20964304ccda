// The catalogues shipped beside the program: gettext accepts them, and every text the
// program shows and every message it has is translated in each of them.

#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/Localisation.h"
#include "app/Mnemonics.h"
#include "app/PoCatalogue.h"
#include "app/PoTranslator.h"
#include "app/Preferences.h"
#include "app/TForm1.h"
#include "files/FileSystem.h"
#include "sim/SimulatedTransmitter.h"
#include "text/MessageCatalogue.h"
#include "text/ProgramVersion.h"
#include "tools/ReportCommands.h"
#include "tools/ReportDesigner.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "tools/TForm4.h"
#include "tools/TForm5.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTest>

namespace {

// KORVAX_LANGUAGES is a string macro set by the build. The catalogues are read from this folder,
// and the English report template is found relative to it.
const QString kLanguages = QStringLiteral(KORVAX_LANGUAGES);

// One text found in a window. Both parts are needed for the lookup, since the translator is asked
// with the window's class as context and the German text as key.
struct WindowText {
    QString context;  // the window's class
    QString text;
};

// Texts that are no words: digits, single key letters, values with their units.
bool isData(const QString& text)
{
    // Three forms count as data: figures and signs alone ("12:30", and also an empty caption,
    // because of the star), one capital letter, or a number with a unit, with or without a blank
    // ("20µS", "4,5 mA"). "CC 1" matches none of them and so needs a translation. The expression
    // is static, so it is compiled once for the whole walk.
    static const QRegularExpression data(QStringLiteral(
        "^([0-9 .,:+\\-%]*|[A-Z]|[0-9.,]+ ?(mS|µS|nS|mA|Hz|°C))$"));
    return data.match(text).hasMatch();
}

}  // namespace

class TestCatalogues : public QObject {
    Q_OBJECT
private slots:
    void gettextAcceptsThem_data();
    void gettextAcceptsThem();
    void everyMessageIsTranslated_data();
    void everyMessageIsTranslated();
    void theEnglishReportSpeaksEnglish();
    void systemReasonsInTheCataloguesWords_data();
    void systemReasonsInTheCataloguesWords();
    void everyWindowTextIsTranslated_data();
    void everyWindowTextIsTranslated();

private:
    QList<WindowText> windowTexts();
    TestHome home_;
};

void TestCatalogues::gettextAcceptsThem_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("de") << "de";
    QTest::newRow("en") << "en";
}

void TestCatalogues::gettextAcceptsThem()
{
    QFETCH(QString, code);
    const QString path = kLanguages + "/korvax-led." + code + ".po";
    const po::Catalogue catalogue = po::readFile(path);
    // The program's own reader judges the file first, so this half of the test runs even where
    // msgfmt is missing. value(0) gives a default entry for an empty list, so building the failure
    // text does no harm when there are no problems.
    QVERIFY2(catalogue.problems.isEmpty(),
             qPrintable(catalogue.problems.value(0).what + QStringLiteral(" at line %1").arg(catalogue.problems.value(0).line)));
    const QString msgfmt = QStandardPaths::findExecutable("msgfmt");
    if (msgfmt.isEmpty())
        QSKIP("msgfmt (gettext) is not installed; scripts/setup installs it");
    QProcess process;
    // Only the exit code and the error text matter, so the compiled catalogue is thrown away.
    process.start(msgfmt, {"--check", "-o", "/dev/null", path});
    QVERIFY(process.waitForFinished(30000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

void TestCatalogues::everyMessageIsTranslated_data()
{
    gettextAcceptsThem_data();
}

void TestCatalogues::everyMessageIsTranslated()
{
    QFETCH(QString, code);
    const lang::PoTranslator translator(po::readFile(kLanguages + "/korvax-led." + code + ".po"));
    int count = 0;
    const msg::Message* const* all = msg::allMessages(&count);
    for (int i = 0; i < count; ++i) {
        // value() gives an empty string for a key the catalogue lacks, so a missing entry and an
        // untranslated one fail alike.
        const QString translation = translator.messages().value(all[i]->key());
        QVERIFY2(!translation.isEmpty(), qPrintable(all[i]->key()));
        // Blanks at either end belong to a message; a translation keeps them.
        const QString german = QString::fromUtf8(all[i]->german);
        QVERIFY2(german.startsWith(' ') == translation.startsWith(' ') &&
                     german.endsWith(' ') == translation.endsWith(' '),
                 qPrintable(all[i]->key()));
        // The values are filled in by number, so a lost %1 would lose its value in the shown text.
        // Only the counts are compared: "%1 in %2" may become "%2: %1".
        QCOMPARE(german.count(QStringLiteral("%1")), translation.count(QStringLiteral("%1")));
        QCOMPARE(german.count(QStringLiteral("%2")), translation.count(QStringLiteral("%2")));
    }
}

// The English template names the cell constant as the English page does ("CC 1"); the
// variables in braces keep their German names.
void TestCatalogues::theEnglishReportSpeaksEnglish()
{
    QFile file(kLanguages + QStringLiteral("/../reports/led_en.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // Variables go first, or a German name inside the braces would be taken for page text. The
    // pattern stops at the first closing brace, so in "{{A}} ZK {{B}}" the ZK between the two
    // survives and is found.
    text.remove(QRegularExpression(QStringLiteral("\\{\\{[^}]*\\}\\}")));
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\bZK\\b"))), qPrintable(text));
    // The check above would also pass for a page that names no cell constant at all; this one
    // demands the English name.
    QVERIFY(text.contains(QStringLiteral("CC ")));
}

void TestCatalogues::systemReasonsInTheCataloguesWords_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("said");
    using files::CommonFailure;
    // The left column is asked from the system layer and not written out, so the row holds
    // whatever wording the platform uses for this failure.
    QTest::newRow("no space") << files::systemText(CommonFailure::NoSpace)
                              << "Kein Speicherplatz mehr auf dem Datenträger";
    QTest::newRow("access denied") << files::systemText(CommonFailure::AccessDenied)
                                   << "Zugriff verweigert";
    QTest::newRow("not found") << files::systemText(CommonFailure::NotFound)
                               << "Datei oder Ordner nicht gefunden";
    // Any other reason as the system gives it.
    QTest::newRow("another") << "Input/output error" << "Input/output error";
    QTest::newRow("none") << "" << "";
}

// The reasons a message gives for a file that cannot be read or written.
void TestCatalogues::systemReasonsInTheCataloguesWords()
{
    QFETCH(QString, system);
    QFETCH(QString, said);
    // A row that expects words must have been given a reason; otherwise the comparison below would
    // blame the translation for a reason the system layer never supplied.
    QVERIFY(!system.isEmpty() || said.isEmpty());
    QCOMPARE(msg::systemReason(system), said);
}

QList<WindowText> TestCatalogues::windowTexts()
{
    // Stored before the windows are made and replaced by an invalid QVariant at the end, so the
    // setting covers the whole walk and does not stay for the tests that follow.
    TestHome::store(QStringLiteral("intern"), prefs::kServiceModeCode);
    sim::SimulatedTransmitter device(false);
    AppWindows windows(device);
    TForm1& form = windows.Form1();
    // The designer is made on first use; its texts count too.
    QTemporaryDir dir;
    QFile templateFile(dir.filePath("led_de.html"));
    templateFile.open(QIODevice::WriteOnly);
    templateFile.write("<p>{{MBAW}}</p>");
    // Closing flushes the template to disk before the designer opens it by name.
    templateFile.close();
    reporting::ReportDesigner designer([](const QString&) { return QString(); },
                                       [](const QString&) {}, nullptr);
    designer.open(templateFile.fileName());

    QList<WindowText> texts;
    // Texts made at run time from messages and values; their owners refresh them.
    QStringList runtime{form.windowTitle(), form.findChild<QLabel*>("VersionLabel")->text(),
                        form.findChild<QLabel*>("LabelKanal1Scale")->text(),
                        form.findChild<QLabel*>("LabelAnalogScale")->text(),
                        designer.windowTitle(),
                        form.findChild<QPushButton*>("BtnLesen")->toolTip(),
                        form.findChild<QLabel*>("LabelMessungAngehalten")->text(),
                        form.findChild<QWidget*>("SB_Autoget")->toolTip()};
    // The panels of the status bar are also filled at run time, so their present texts join the
    // exceptions.
    for (const QLabel* panel : form.statusBar()->findChildren<QLabel*>())
        runtime << panel->text();
    // The exceptions are compared by text alone, not by widget: a fixed caption that happens to
    // equal one of them is left out in all six windows.
    for (QWidget* window : std::initializer_list<QWidget*>{&form, &windows.Form2(), &windows.Form3(),
                                                          &windows.Form4(), &windows.Form5(), &designer}) {
        const QString context = QString::fromLatin1(window->metaObject()->className());
        // The texts as the catalogue looks them up: without their Alt keys.
        ui::takeMnemonics(*window);
        lang::Localisation::visitTexts(*window, [&](QObject&, const QByteArray&, const QString& text) {
            if (!isData(text) && !runtime.contains(text))
                texts.append({context, text});
            // The visitor has to return a text; handing back the one it got makes this walk a mere
            // collection.
            return text;
        });
    }
    TestHome::store(QStringLiteral("intern"), QVariant());
    return texts;
}

void TestCatalogues::everyWindowTextIsTranslated_data()
{
    gettextAcceptsThem_data();
}

void TestCatalogues::everyWindowTextIsTranslated()
{
    QFETCH(QString, code);
    const lang::PoTranslator translator(po::readFile(kLanguages + "/korvax-led." + code + ".po"));
    QStringList missing;
    const QList<WindowText> texts = windowTexts();
    // With an empty list nothing could be missing and the test would pass without having looked at
    // a window.
    QVERIFY(texts.size() > 60);  // the walk reached the windows
    for (const WindowText& t : texts) {
        // Gaps are gathered and reported together after the loop, so one run names them all and
        // not just the first.
        if (translator.translate(t.context.toUtf8().constData(), t.text.toUtf8().constData()).isEmpty())
            missing << t.context + ": " + t.text;
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
}

// The windows are widgets and need the QApplication this macro creates. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
