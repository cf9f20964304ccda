// The menu "Datei" with configuration files, driven as the operator does: menu entries
// clicked, a name given to the file dialog, values typed; and a file opened from outside
// the menu (named at start, dropped onto the window) with the same checks.

#include "Captions.h"
#include "ConfigFileHelpers.h"
#include "MenuClick.h"
#include "MessageBoxClick.h"
#include "SampleSettings.h"
#include "SettingsWindow.h"
#include "app/StartArguments.h"
#include "files/FileSystem.h"
#include "files/WholeWrites.h"
#include "pages/ConfigFileActions.h"
#include "settings/ConfigFile.h"
#include "text/ProgramVersion.h"
#include "widgets/FloatSpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

using config::ConfigFileActions;
using namespace configfiletest;

// Lets whole settings stand in a column of a test data table and be fetched from it. It has to
// stay outside any namespace.
Q_DECLARE_METATYPE(config::DeviceSettings)

namespace {

// The file written for the settings of a fresh start, in this program's version.
QByteArray freshStartFile()
{
    QByteArray text = fixture("fresh-start.zev");
    // The search text is the complete version line of the program's section. The shorter
    // "Version=1" of the device section does not match and stays as it is.
    text.replace("Version=1.0.0.11\n", "Version=" + GetProgramVersion().toUtf8() + '\n');
    return text;
}

// Gives `body` a valid head in the running program's version, so that a test file raises neither
// the refusal of a foreign device nor the version warning. The body begins with a section of its
// own; keys without one would fall into [Prog].
QByteArray configFile(const QByteArray& body)
{
    return "[Prog]\nType=KORVAX-LED\nVersion=" + GetProgramVersion().toUtf8() + '\n' + body;
}

// What a control shows: the item of a list, the value of a spin edit, the state of a
// button, the text of a field.
QVariant shown(TForm1& form, const QString& name)
{
    QObject* control = form.findChild<QObject*>(name);
    // For a list the index counts, not the text, so expected values are numbers from 0. Radio
    // buttons and check boxes are both covered by QAbstractButton below.
    if (auto* list = qobject_cast<QComboBox*>(control))
        return list->currentIndex();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(control))
        return spin->value();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->isChecked();
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return field->text();
    // An unknown name gives a text that matches no expected value and names the control in the
    // failure message, where an invalid value would leave the reader guessing.
    return QStringLiteral("<no control %1>").arg(name);
}

}  // namespace

// Every test opens its own window on the shared scripted_ object. The dialogs do not appear: a
// file dialog returns answer_ and is noted in dialogs_, and warnings collect in messages_. A test
// therefore sets answer_ before it clicks the menu entry and looks at both lists afterwards.
class TestConfigFileMenu : public QObject {
    Q_OBJECT
private slots:
    // Made once for the whole class, so all its tests share one set of temporary preferences.
    void initTestCase() { preferences_ = std::make_unique<TemporaryPreferences>(); }

    void init()
    {
        dialogs_.clear();
        answer_.clear();
        dir_ = std::make_unique<QTemporaryDir>();
        // Assigning a fresh object drops switches such as toolkitQuestions that an earlier test
        // turned on. It has to come before the two settings below, which it would otherwise wipe
        // out. The object itself stays in place, so messages_ still refers to its warnings.
        scripted_ = ScriptedDialogs();
        // Changed settings are given up, as before anyone asked; the tests of the question
        // click the toolkit's box instead.
        scripted_.answerWithFirstOf({QStringLiteral("Verwerfen")});
        // Notes what was asked as kind, start and filter, in this order; the tests pick the
        // entries by position. answer_ is read when the dialog is asked for, not here, so a test
        // may change it between two clicks.
        scripted_.choose = [this](const ScriptedDialogs::FileAsked& asked) {
            dialogs_ << QStringList{asked.open ? "open" : "save", asked.start, asked.filter};
            return answer_;
        };
    }

    void cleanup()
    {
        // Both faults are shared by the whole process and would make later saves fail. cleanup()
        // runs after a failed test as well, which a reset at the end of the test itself would not.
        config::setConfigFileWriteStep({});
        files::setCommitFault({});
    }

    void menuAtStart()
    {
        Window w(scripted_);
        QMenu* datei = w.child<QMenu>("Datei1");
        // Collects the whole menu in its order, with "-" for the separator, so an added, missing
        // or moved entry fails the comparison.
        QStringList entries;
        for (const QAction* action : datei->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : readAs(action->text()));
        QCOMPARE(entries, (QStringList{"Öffnen", "Speichern", "Speichern unter", "Mit Datei vergleichen…", "Mitschnitt", "-", "Beenden"}));
        // Without a current file there is nothing to save to, so the entry starts disabled and
        // becomes usable after a save or an opened file.
        QVERIFY(!w.child<QAction>("Speichern1")->isEnabled());
        QVERIFY(!w.child<QAction>("Mitschnitt1")->isVisible());  // the service mode's only
        QVERIFY(w.form.CurrentConfigFile.isEmpty());
        QVERIFY(panel(w, 1)->text().isEmpty());

        // "Speichern" without a current file does nothing, not even ask.
        show(w);
        choose(w, "Speichern1");
        QVERIFY(dialogs_.isEmpty());
        QVERIFY(QDir(dir_->path()).isEmpty());
    }

    // The fresh start's file equals the reference byte for byte but for the version line;
    // a value typed afterwards goes into the same file with "Speichern".
    void freshStartSavedThroughTheMenu()
    {
        Window w(scripted_);
        show(w);
        // Sets the change mark by hand. The save has to clear it, which would not be seen if the
        // panel were empty from the start.
        panel(w, 0)->setText(QStringLiteral("*"));
        // Given without an extension; the file on disk and the current file must both carry
        // ".zev".
        answer_ = dir_->filePath(QStringLiteral("anlage"));

        choose(w, "Speichernunter1");

        QCOMPARE(dialogs_.size(), 1);
        // The start is empty because no file is current yet.
        QCOMPARE(dialogs_.first(), (QStringList{"save", "", "Konfigurationsdatei (*.zev)"}));
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
        const QString saved = dir_->filePath(QStringLiteral("anlage.zev"));
        QCOMPARE(QString::fromUtf8(fileContent(saved)), QString::fromUtf8(freshStartFile()));
        QCOMPARE(w.form.CurrentConfigFile, QDir::toNativeSeparators(saved));
        // The tooltip holds the full path, while the visible text has to end with the file's name
        // but may be shortened before it.
        QCOMPARE(panel(w, 1)->toolTip(), w.form.CurrentConfigFile);
        QVERIFY2(panel(w, 1)->text().endsWith(QStringLiteral("anlage.zev")),
                 qPrintable(panel(w, 1)->text()));
        QVERIFY(w.child<QAction>("Speichern1")->isEnabled());
        QVERIFY(panel(w, 0)->text().isEmpty());

        showPage(w, "LEDs");
        auto* greenUpper = w.child<QDoubleSpinBox>("FloatSpinEdit_g_max");
        QTest::mouseClick(greenUpper, Qt::LeftButton);
        // Selecting everything first makes the digits replace the old value instead of joining it,
        // and Return completes the entry.
        QTest::keyClick(greenUpper, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(greenUpper, QStringLiteral("3500"));
        QTest::keyClick(greenUpper, Qt::Key_Return);
        QCOMPARE(greenUpper->value(), 3500.0);
        panel(w, 0)->setText(QStringLiteral("*"));

        choose(w, "Speichern1");

        // Still one dialog, the one from "Speichern unter": "Speichern" writes to the current file
        // without asking.
        QCOMPARE(dialogs_.size(), 1);
        QByteArray expected = freshStartFile();
        // One line differs from the first save. Every other byte has to be the same, so editing
        // one value must not disturb the rest.
        expected.replace("gruen_bis=3000\n", "gruen_bis=3500\n");
        QCOMPARE(QString::fromUtf8(fileContent(saved)), QString::fromUtf8(expected));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"anlage.zev"});
        QVERIFY(panel(w, 0)->text().isEmpty());
    }

    // A file keeps any whole number as a delay: one opened with 300 saves again as it
    // came, though "Schreiben" refuses to send it.
    void aDelayBeyondAByteSavesAgain()
    {
        Window w(scripted_);
        show(w);
        answer_ = dir_->filePath(QStringLiteral("alt.zev"));
        // Both numbers are above 255, the most a byte can hold, and both are whole, which is all a
        // file asks for.
        writeFile(answer_, configFile("[RELAIS1]\nVerzEin=300\n[PIEZO]\nVerzAus=1000\n"));
        choose(w, "ffnen1");
        QCOMPARE(w.child<QLineEdit>("edit_relais_verz_ein")->text(), QStringLiteral("300"));
        panel(w, 0)->setText(QStringLiteral("*"));

        // Saved under a new name, so there is no old text to keep the numbers alive: 300 and 1000
        // must come from the window's own settings.
        answer_ = dir_->filePath(QStringLiteral("neu.zev"));
        choose(w, "Speichernunter1");

        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
        const QByteArray saved = fileContent(answer_);
        QVERIFY2(saved.contains("[RELAIS1]\n") && saved.contains("\nVerzEin=300\n"), saved.constData());
        QVERIFY2(saved.contains("\nVerzAus=1000\n"), saved.constData());
        QCOMPARE(w.form.CurrentConfigFile, QDir::toNativeSeparators(answer_));
        QVERIFY(panel(w, 0)->text().isEmpty());
    }

    void extensionOfTheSavedFile_data()
    {
        addExtensionRows();
    }

    void extensionOfTheSavedFile()
    {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        Window w(scripted_);
        show(w);
        answer_ = dir_->filePath(given);
        choose(w, "Speichernunter1");
        // The folder holds exactly one file, so a second one under the name as typed would be
        // noticed.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{saved});
        QCOMPARE(w.form.CurrentConfigFile, QDir::toNativeSeparators(dir_->filePath(saved)));

        // "Speichern" writes that file again.
        showPage(w, "Relais");
        auto* invert = w.child<QCheckBox>("CB_Relais_Invert");
        // Clicks near the left edge, where the box stands. The middle of a wide check box can lie
        // beside its text and then does not switch it.
        QTest::mouseClick(invert, Qt::LeftButton, {}, QPoint(8, invert->height() / 2));
        QVERIFY(invert->isChecked());
        choose(w, "Speichern1");
        // The second save must neither add another extension nor leave a further file.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{saved});
        QVERIFY(fileContent(dir_->filePath(saved)).contains("\nInvertiert=1\n"));
    }

    void savingKeepsWhatOthersWroteIntoTheFile()
    {
        Window w(scripted_);
        show(w);
        const QString path = dir_->filePath(QStringLiteral("anlage.zev"));
        // The file knows just one of the program's keys in [LED] and holds a foreign key behind
        // it.
        writeFile(path, "; Halle B\n[Kunde]\nName=Stadtwerke\n[LED]\nrot_von=1\nFarbe=rot\n");
        answer_ = path;
        choose(w, "Speichernunter1");
        const QByteArray saved = fileContent(path);
        // rot_von changes from 1 to 2000 in its place, Farbe keeps its line, and the missing
        // rot_bis is added behind it within the same section.
        QVERIFY2(saved.startsWith("; Halle B\n[Kunde]\nName=Stadtwerke\n[LED]\nrot_von=2000\n"
                                  "Farbe=rot\nrot_bis=5000\n"),
                 saved.constData());
        QCOMPARE(config::parseConfigFile(saved).type, QStringLiteral("KORVAX-LED"));
    }

    // A save that fails tells the operator and changes nothing: the file there, the
    // current file, "Speichern" and the change mark stay as they were.
    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("said");
        QTest::newRow("write breaks off") << "half" << "konnte nicht gespeichert werden";
        // The system's reason in the catalogue's words.
        QTest::newRow("disk full, Speichern unter") << "full" << "Kein Speicherplatz mehr auf dem Datenträger";
        QTest::newRow("disk full, Speichern") << "full current" << "Kein Speicherplatz mehr auf dem Datenträger";
        QTest::newRow("folder is a file") << "folder" << "konnte nicht gespeichert werden";
        QTest::newRow("delay emptied")
            << "delay" << "Die Einschaltverzögerung des Relais ist keine ganze Zahl."
                          "\nDie Konfiguration wurde nicht gespeichert.";
    }

    void failedSaveChangesNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, said);
        Window w(scripted_);
        show(w);
        // A first save that succeeds gives the window a current file, so that the checks at the
        // end have something that could be lost.
        answer_ = dir_->filePath(QStringLiteral("erste.zev"));
        choose(w, "Speichernunter1");
        if (how == "delay") {
            // Backspace cannot empty the field; the Delete key passes no keystroke filter.
            showPage(w, "Relais");
            auto* delay = w.child<QLineEdit>("edit_relais_verz_ein");
            QTest::mouseClick(delay, Qt::LeftButton);
            QTest::keyClick(delay, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(delay, Qt::Key_Delete);
            QCOMPARE(delay->text(), QString());
        }
        // Noted after the successful save; the failing one must leave both as they are here.
        const QString current = w.form.CurrentConfigFile;
        const QString panelText = panel(w, 1)->text();
        panel(w, 0)->setText(QStringLiteral("*"));

        // In the case "full current" the target is the current file and "Speichern" is used; in
        // the others a new name is given to "Speichern unter". Both ways have to report the
        // failure alike.
        QString target = dir_->filePath(
            how == "full current" ? QStringLiteral("erste.zev") : QStringLiteral("ziel.zev"));
        const QByteArray old = configFile("[Notiz]\nText=alt\n");
        if (how == "folder") {
            writeFile(dir_->filePath(QStringLiteral("ablage")), "kein Ordner");
            target = dir_->filePath(QStringLiteral("ablage/ziel.zev"));
        } else {
            // The target gets a content that a save would change. For "full current" this replaces
            // what the first save wrote to erste.zev.
            writeFile(target, old);
        }
        // Half of the content goes out before the failure is reported, as when a write breaks off
        // in the middle.
        if (how == "half")
            config::setConfigFileWriteStep([](QIODevice& file, const QByteArray& content) -> qint64 {
                file.write(content.left(content.size() / 2));
                return -1;
            });
        // Matches both "full" and "full current". This fault is put into the commit of the file, a
        // later point than the write step used for "half".
        if (how.startsWith("full"))
            files::setCommitFault(
                [](const QString&) { return files::systemText(files::CommonFailure::NoSpace); });
        messages_.clear();
        answer_ = target;

        // The single message checked below has to come from this click, which is why the list was
        // emptied after the preparations.
        choose(w, how == "full current" ? "Speichern1" : "Speichernunter1");

        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_.first().contains(said), qPrintable(messages_.first()));
        // An invalid delay is reported by the name of the setting, so its message holds no path.
        if (how != "delay")
            QVERIFY2(messages_.first().contains(QDir::toNativeSeparators(target)),
                     qPrintable(messages_.first()));
        // For "folder" there is no old file at the target, as its folder is itself a plain file.
        if (how != "folder")
            QCOMPARE(fileContent(target), old);
        QCOMPARE(w.form.CurrentConfigFile, current);
        QCOMPARE(panel(w, 1)->text(), panelText);
        QVERIFY(w.child<QAction>("Speichern1")->isEnabled());
        // The mark was set before the attempt and has to stay, because the changes are still
        // unsaved.
        QCOMPARE(panel(w, 0)->text(), QStringLiteral("*"));
    }

    // One file per row, opened through the menu; the controls named show the values given.
    void openingLoadsTheFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariantMap>("expected");
        // Apart from the cell constant everything is missing, so the controls show the reader's
        // defaults: range 0 with red from 160 to 200 and green from 40 to 120, not the values of a
        // fresh start.
        QTest::newRow("range and switch points missing")
            << QByteArray("[Device]\nZellenkonstante=0\n")
            << QVariantMap{{"CB_Messbereich", 0},
                           {"FloatSpinEdit_r_min", 160.0}, {"FloatSpinEdit_r_max", 200.0},
                           {"FloatSpinEdit_g_min", 40.0}, {"FloatSpinEdit_g_max", 120.0},
                           {"FloatSpinEdit_relais_min", 120.0}, {"FloatSpinEdit_relais_max", 160.0},
                           {"FloatSpinEdit_piezo_min", 120.0}, {"FloatSpinEdit_piezo_max", 200.0},
                           {"CB_AnalogOut", 1}, {"cbPiezoAktiv", true}};
        // The two keys exclude each other on screen but not in a file. With both set, 25 wins;
        // with both 0, neither button is on.
        QTest::newRow("Ref20 and Ref25 both 1")
            << QByteArray("[Device]\nMessbereich=5\nRef20=1\nRef25=1\n")
            << QVariantMap{{"RB_RT_20", false}, {"RB_RT_25", true}};
        QTest::newRow("Ref20 and Ref25 both 0")
            << QByteArray("[Device]\nMessbereich=5\nRef20=0\nRef25=0\n")
            << QVariantMap{{"RB_RT_20", false}, {"RB_RT_25", false}};
        QTest::newRow("TK_Lin on")
            << QByteArray("[Device]\nMessbereich=5\nTK_Nat=0\nTK_Lin=1\nLinWert=2,5\n")
            << QVariantMap{{"RB_TK_NAT", false}, {"RB_TK_LIN", true}, {"SE_TK_LIN", 2.5}};
        // The range decides what is possible: range 5 does not allow "ZK 01", so the file's choice
        // falls back to "ZK 1" while the range is kept. Range 9 in the next row allows it.
        QTest::newRow("ZK 01 in a range that allows only ZK 1")
            << QByteArray("[Device]\nZellenkonstante=1\nMessbereich=5\n")
            << QVariantMap{{"RB_ZK_1", true}, {"RB_ZK_01", false}, {"CB_Messbereich", 5}};
        QTest::newRow("ZK 01 where it is allowed")
            << QByteArray("[Device]\nZellenkonstante=1\nMessbereich=9\n")
            << QVariantMap{{"RB_ZK_01", true}, {"CB_Messbereich", 9}};
        // A number outside the list selects entry 0. A missing Scale gives entry 1 instead, as the
        // first row shows.
        QTest::newRow("Scale 7") << QByteArray("[Device]\nMessbereich=5\n[ANALOG1]\nScale=7\n")
                                 << QVariantMap{{"CB_AnalogOut", 0}};
        // Points with decimals are kept in this range. With a decimal point instead of a comma the
        // text is no number, and the default 120 appears.
        QTest::newRow("decimal comma")
            << QByteArray("[Device]\nMessbereich=8\n[PIEZO]\nVon=450,5\nBis=499,5\n")
            << QVariantMap{{"FloatSpinEdit_piezo_min", 450.5}, {"FloatSpinEdit_piezo_max", 499.5}};
        QTest::newRow("decimal point is not a number")
            << QByteArray("[Device]\nMessbereich=8\n[PIEZO]\nVon=450.5\n")
            << QVariantMap{{"FloatSpinEdit_piezo_min", 120.0}};
        QTest::newRow("relay source as written")
            << QByteArray("[Device]\nMessbereich=5\n[RELAIS1]\nquelle=1\nvon=20\nbis=80\n")
            << QVariantMap{{"CB_relias_quelle", 1}, {"FloatSpinEdit_relais_min", 20.0},
                           {"FloatSpinEdit_relais_max", 80.0}};
        // With source 1 the points are temperatures, so 20 and 50 have to be shown unchanged and
        // not be fitted to the small measuring range.
        QTest::newRow("relay temperatures in a small range")
            << QByteArray("[Device]\nMessbereich=13\nZellenkonstante=2\n[RELAIS1]\nquelle=1\nvon=20\nbis=50\n")
            << QVariantMap{{"CB_relias_quelle", 1}, {"FloatSpinEdit_relais_min", 20.0},
                           {"FloatSpinEdit_relais_max", 50.0}};
        QTest::newRow("relay source capitalised")
            << QByteArray("[Device]\nMessbereich=5\n[RELAIS1]\nQuelle=1\n")
            << QVariantMap{{"CB_relias_quelle", 1}};
        // Neither 2 nor -1 exists in these lists; both fall back to entry 0. The measuring range
        // behaves differently and keeps its selection.
        QTest::newRow("relay lists out of range")
            << QByteArray("[Device]\nMessbereich=5\n[RELAIS1]\nquelle=2\nFunktion=-1\n")
            << QVariantMap{{"CB_relias_quelle", 0}, {"CB_relais_funktion", 0}};
        QTest::newRow("names in other cases")
            << QByteArray("[DEVICE]\nMESSBEREICH=9\n[led]\nrot_BIS=150\n[piezo]\naktiv=0\n")
            << QVariantMap{{"CB_Messbereich", 9}, {"FloatSpinEdit_r_max", 150.0},
                           {"cbPiezoAktiv", false}};
        // 300 is shown although it does not fit into a byte, and a delay missing from the file
        // shows as "0".
        QTest::newRow("delays")
            << QByteArray("[Device]\nMessbereich=5\n[RELAIS1]\nVerzEin=300\n[PIEZO]\nVerzAus=7\n")
            << QVariantMap{{"edit_relais_verz_ein", "300"}, {"edit_relais_verz_aus", "0"},
                           {"edit_piezo_verz_aus", "7"}};
    }

    void openingLoadsTheFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, expected);
        Window w(scripted_);
        show(w);
        // Marks the window as changed by hand; opening a file has to clear the mark, as the
        // controls then agree with the file.
        panel(w, 0)->setText(QStringLiteral("*"));
        answer_ = dir_->filePath(QStringLiteral("anlage.zev"));
        writeFile(answer_, configFile(body));

        choose(w, "ffnen1");

        QCOMPARE(dialogs_.size(), 1);
        QCOMPARE(dialogs_.first(), (QStringList{"open", "", "Konfigurationsdatei (*.zev)"}));
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
        // The controls are read by name, so a row lists just those it is about. On failure the
        // message gives the control and what it shows.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(shown(w.form, it.key()) == it.value(),
                     qPrintable(it.key() + ": " + shown(w.form, it.key()).toString()));
        QCOMPARE(w.form.CurrentConfigFile, QDir::toNativeSeparators(answer_));
        QVERIFY(w.child<QAction>("Speichern1")->isEnabled());
        QVERIFY(panel(w, 0)->text().isEmpty());
    }

    // A refused file changes no setting and does not become the current file, so that
    // "Speichern" still writes the file it wrote before.
    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        // Each cause named: only a configuration file of another device is "Nicht
        // unterstütztes Gerät".
        QTest::newRow("another device") << "device" << "Nicht unterstütztes Gerät KORVAX-PH";
        QTest::newRow("no type") << "notype" << "Die Datei %1 ist keine Konfigurationsdatei.";
        QTest::newRow("no INI text") << "binary" << "Die Datei %1 ist keine Konfigurationsdatei.";
        QTest::newRow("empty") << "empty" << "Die Datei %1 ist leer.";
        QTest::newRow("too large") << "large"
            << "Die Datei %1 kann nicht gelesen werden: Die Datei ist zu groß für eine Konfigurationsdatei.";
        QTest::newRow("missing") << "missing" << "Die Datei %1 kann nicht gelesen werden: ";
        QTest::newRow("a folder") << "folder" << "Die Datei %1 kann nicht gelesen werden: ";
    }

    void refusedFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        Window w(scripted_);
        show(w);
        // Saves a file of its own first. Without one the test could not tell whether the refused
        // file took its place as the current file.
        answer_ = dir_->filePath(QStringLiteral("eigene.zev"));
        choose(w, "Speichernunter1");
        const QString own = w.form.CurrentConfigFile;
        const QString panelText = panel(w, 1)->text();
        // The settings as one text, to be compared after the refusal; a single value taken over
        // from the refused file would change it.
        const QString before = describe(w.held.settings());

        const QString refused = dir_->filePath(QStringLiteral("fremd.zev"));
        QByteArray content;
        // The range 0 differs from the 5 of a fresh start, so a file loaded in spite of its type
        // would be noticed.
        if (kind == "device")
            content = "[Prog]\nType=KORVAX-PH\nVersion=1.0.0.1\n[Device]\nMessbereich=0\n";
        if (kind == "notype")
            content = "[Device]\nMessbereich=0\n[LED]\nrot_von=10\n";
        if (kind == "binary") {
            static const char kPicture[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR[Prog]\nType";
            // The length is given because the data holds zero bytes, at the first of which a plain
            // string would end. One is taken off sizeof for the terminating zero.
            content = QByteArray(kPicture, sizeof kPicture - 1) + QByteArray(300, '\xff');
        }
        // The head is that of a valid file, so nothing but its size speaks against it.
        if (kind == "large")
            content = "[Prog]\nType=KORVAX-LED\n" + QByteArray(10 * 1000 * 1000, ' ');
        // Blanks and line ends alone count as an empty file, even though the file has three bytes.
        if (kind == "empty")
            content = " \r\n";
        if (kind == "folder")
            QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("fremd.zev")));
        // For "missing" and "folder" the content stays empty and no file is written: in one case
        // nothing exists under the name, in the other a folder does.
        if (!content.isEmpty())
            writeFile(refused, content);
        answer_ = refused;

        choose(w, "ffnen1");

        QCOMPARE(messages_.size(), 1);
        // The text for another device has no "%1", so arg() returns it as it is.
        said = said.arg(QDir::toNativeSeparators(refused));
        QVERIFY2(messages_.first().startsWith(said), qPrintable(messages_.first()));
        // The wording of these four is fixed to the end and compared as a whole; for the others
        // the beginning is enough.
        if (kind == "device" || kind == "notype" || kind == "empty" || kind == "large")
            QCOMPARE(messages_.first(), said);
        QCOMPARE(describe(w.held.settings()), before);
        QCOMPARE(w.form.CurrentConfigFile, own);
        QCOMPARE(panel(w, 1)->text(), panelText);

        // Saving has to go to the window's own file without a message, and the refused file must
        // keep its bytes.
        choose(w, "Speichern1");
        QCOMPARE(messages_.size(), 1);
        if (!content.isEmpty())
            QCOMPARE(fileContent(refused), content);
    }

    // A file's type is shown as it is written in the warning box an operator meets, never
    // as rich text or a link.
    void aFilesTextIsShownAsPlainText()
    {
        // Lets the real message box appear instead of collecting the text in messages_, as the
        // text format can be seen on the box alone.
        scripted_.toolkitWarnings = true;
        Window w(scripted_);
        show(w);
        const QString type = QStringLiteral("<h1>Groß</h1><a href=\"http://example.invalid\">hier</a>");
        const QString refused = dir_->filePath(QStringLiteral("fremd.zev"));
        writeFile(refused, "[Prog]\nType=" + type.toUtf8() + "\n");
        answer_ = refused;

        QString shownText;
        // Starts with a value other than the one expected, so the check fails if no box ever
        // appeared.
        Qt::TextFormat shownFormat = Qt::AutoText;
        // Has to be set up before the menu is clicked: the box is modal and the click does not
        // return until it is closed. The timer runs inside the box's own event loop, reads the box
        // and closes it with Return.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            shownText = box->text();
            shownFormat = box->textFormat();
            QTest::keyClick(box, Qt::Key_Return);
        });
        choose(w, "ffnen1");

        QCOMPARE(shownFormat, Qt::PlainText);
        QCOMPARE(shownText, QStringLiteral("Nicht unterstütztes Gerät ") + type);
    }

    void versionMismatchWarnsAndLoads()
    {
        Window w(scripted_);
        show(w);
        panel(w, 0)->setText(QStringLiteral("*"));
        QByteArray older = fixture("fresh-start.zev");
        // The older version causes the warning, and the changed range makes it visible that the
        // file was loaded all the same: 9 instead of the 5 of a fresh start.
        older.replace("Version=1.0.0.11", "Version=1.0.0.9").replace("Messbereich=5", "Messbereich=9");
        answer_ = dir_->filePath(QStringLiteral("alt.zev"));
        writeFile(answer_, older);

        choose(w, "ffnen1");

        // Comparing the whole list also shows that there is one warning and no second message. It
        // names both versions, the file's first.
        QCOMPARE(messages_,
                 QStringList{"Die Version der Konfig stimmt nicht mit der des Programms überein\n"
                             "Version der Konfig: 1.0.0.9\n"
                             "Version des Programms: "
                             + GetProgramVersion()
                             + "\nDie Konfig wird geladen, es können jedoch fehler entstehen"});
        QCOMPARE(w.pages.CB_Messbereich->currentIndex(), 9);
        QCOMPARE(w.form.CurrentConfigFile, QDir::toNativeSeparators(answer_));
        QVERIFY(panel(w, 0)->text().isEmpty());
    }

    void rangeOutsideTheTableKeepsTheSelection_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::newRow("above the table") << QByteArray("25");
        QTest::newRow("below it") << QByteArray("-1");
    }

    void rangeOutsideTheTableKeepsTheSelection()
    {
        QFETCH(QByteArray, range);
        Window w(scripted_);
        // 9 is neither the start value 5 nor the reader's default 0, so keeping the selection can
        // be told apart from falling back to one of them.
        w.pages.CB_Messbereich->setCurrentIndex(9);
        const QString path = dir_->filePath(QStringLiteral("anlage.zev"));
        writeFile(path, configFile("[Device]\nMessbereich=" + range + "\n[LED]\nrot_bis=150\n"));

        // An invalid range does not refuse the file: the call reports success, the other values
        // are loaded, as rot_bis with 150 shows, and the log has a line about the range.
        QVERIFY(w.form.openConfigFile(path));

        QCOMPARE(w.pages.CB_Messbereich->currentIndex(), 9);
        // The control and the held settings are checked separately, since they have to agree after
        // a rejected value too.
        QCOMPARE(w.held.settings().CB_Messbereich, 9);
        QCOMPARE(w.pages.FloatSpinEdit_r_max->value(), 150.0);
        const QString line = QStringLiteral("Messbereich %1 aus der Datei ist ungültig, die Auswahl bleibt.")
                                 .arg(QString::fromLatin1(range));
        QVERIFY2(w.logLines().contains(line), qPrintable(w.logLines().join('|')));
    }

    // Every setting saved comes back unchanged when the file is opened again; only the
    // measuring mode travels with the device alone.
    void savedSettingsOpenUnchanged_data()
    {
        QTest::addColumn<config::DeviceSettings>("settings");

        // The values have to suit their range and source, because the test expects the controls to
        // show them unchanged. The relay and sounder points are whole numbers, as they reach the
        // window through a frame.
        config::DeviceSettings mS;
        mS.CB_Messbereich = 4;  // "10mS"
        mS.FSE_ZK = -12.0;
        mS.RB_TK_LIN = true;
        mS.SE_TK_LIN = 6.0;
        mS.RB_RT_25 = false;
        // Two decimals are used in this small range, so rounding to whole numbers in the file
        // would be noticed.
        mS.FloatSpinEdit_r_min = 0.05;
        mS.FloatSpinEdit_r_max = 9.9;
        mS.FloatSpinEdit_g_min = 1.23;
        mS.FloatSpinEdit_g_max = 4.56;
        mS.FloatSpinEdit_relais_min = 3;
        mS.FloatSpinEdit_relais_max = 10;
        mS.CB_Relais_Invert = true;
        mS.edit_relais_verz_ein = "250";
        mS.edit_relais_verz_aus = "1";
        mS.cbPiezoAktiv = false;
        mS.cb_piezo_alarm = true;
        mS.FloatSpinEdit_piezo_min = 1;
        mS.FloatSpinEdit_piezo_max = 2;
        mS.edit_piezo_verz_ein = "17";
        mS.edit_piezo_verz_aus = "255";
        mS.CB_analog_quelle = 0;
        mS.CB_AnalogOut = 1;
        QTest::newRow("10 mS") << mS;

        config::DeviceSettings uS;
        uS.CB_Messbereich = 8;  // "500µS", where "ZK 01" is allowed
        uS.cellConstant = 1;
        uS.FSE_ZK = 7.7;
        uS.FloatSpinEdit_r_min = 100.5;
        uS.FloatSpinEdit_r_max = 490;
        uS.FloatSpinEdit_g_min = 0;
        uS.FloatSpinEdit_g_max = 1;
        uS.CB_relias_quelle = 1;  // temperature: whole degrees
        uS.FloatSpinEdit_relais_min = 5;
        uS.FloatSpinEdit_relais_max = 100;
        uS.FloatSpinEdit_piezo_min = 251;
        uS.FloatSpinEdit_piezo_max = 260;
        QTest::newRow("500 µS, ZK 01") << uS;

        config::DeviceSettings nS;
        nS.CB_Messbereich = 17;  // "500nS" forces "ZK 001"
        nS.cellConstant = 2;
        nS.SE_TK_LIN = 0.1;
        nS.FloatSpinEdit_r_min = 100;
        nS.FloatSpinEdit_r_max = 490;
        nS.FloatSpinEdit_g_min = 100;
        nS.FloatSpinEdit_g_max = 300;
        nS.CB_relais_funktion = 1;  // pulses: points 0 to full scale, no delays
        nS.FloatSpinEdit_relais_min = 0;
        nS.FloatSpinEdit_relais_max = 500;
        nS.FloatSpinEdit_piezo_min = 250;
        nS.FloatSpinEdit_piezo_max = 260;
        QTest::newRow("500 nS, ZK 001") << nS;
    }

    void savedSettingsOpenUnchanged()
    {
        QFETCH(config::DeviceSettings, settings);
        Window w(scripted_);
        show(w);
        // The frame is the quickest way onto every control (it carries the relay and sounder
        // switch points as whole numbers).
        w.form.LoadConfigFrame(frameOf(settings));
        // Confirms first that the controls took every value from the frame. A value adjusted here
        // would otherwise look like an error in the file.
        QCOMPARE(describe(w.held.settings()), describe(settings));
        answer_ = dir_->filePath(QStringLiteral("anlage"));
        choose(w, "Speichernunter1");
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));

        // Other settings are loaded in between, and the next line makes sure that they differ.
        // Without this step the test would pass even if opening the file did nothing.
        w.form.LoadConfigFrame(frameOf(sampleSettings()));
        QVERIFY(describe(w.held.settings()) != describe(settings));
        // Saved as "anlage" and opened with the extension that the save added.
        answer_ = dir_->filePath(QStringLiteral("anlage.zev"));
        choose(w, "ffnen1");

        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
        QCOMPARE(describe(w.held.settings()), describe(settings));
    }

    // A file named at start and a file dropped onto the window open as "Öffnen" does,
    // with its checks: a refused file is refused the same way.
    void openedFromOutsideTheMenu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("type");
        QTest::newRow("named at start") << "start" << "KORVAX-LED";
        QTest::newRow("named at start, another device") << "start" << "KORVAX-PH";
        QTest::newRow("dropped") << "drop" << "KORVAX-LED";
        QTest::newRow("dropped, another device") << "drop" << "KORVAX-PH";
        // A text field would take the file's name as text.
        QTest::newRow("dropped onto a text field") << "edit_relais_verz_ein" << "KORVAX-LED";
        QTest::newRow("dropped onto a number field, another device")
            << "FloatSpinEdit_r_min" << "KORVAX-PH";
    }

    void openedFromOutsideTheMenu()
    {
        QFETCH(QString, how);
        QFETCH(QString, type);
        Window w(scripted_);
        show(w);
        // The device type alone decides the outcome; the same file is refused when it names
        // another device.
        const bool accepted = type == QLatin1String("KORVAX-LED");
        // The extension is in capitals, so recognising a configuration file must not depend on
        // upper or lower case.
        writeFile(dir_->filePath(QStringLiteral("Anlage.ZEV")),
                  "[Prog]\nType=" + type.toUtf8() + "\nVersion=" + GetProgramVersion().toUtf8()
                      + "\n[Device]\nMessbereich=12\n[LED]\nrot_von=5\n");
        const QString expectedName = QDir::toNativeSeparators(dir_->filePath("Anlage.ZEV"));

        if (how == "start") {
            // The program start passes the name as given, relative to the working folder.
            const QString before = QDir::currentPath();
            // The name on the command line is relative, so the working folder has to be the test's
            // until the file was opened. It is set back after the wait, which ends with a current
            // file or, for the other device, with a message.
            QDir::setCurrent(dir_->path());
            w.form.setStartArguments(app::parseStartArguments({"korvax-led", "-reverse", "Anlage.ZEV"}));
            QTRY_VERIFY(accepted ? !w.form.CurrentConfigFile.isEmpty() : !messages_.isEmpty());
            QDir::setCurrent(before);
        } else {
            QMimeData data;
            // The first of the two dropped names is no configuration file, so the window has to
            // look further for one that is.
            data.setUrls({QUrl::fromLocalFile(dir_->filePath("notiz.txt")),
                          QUrl::fromLocalFile(dir_->filePath("Anlage.ZEV"))});
            // The path is offered as text too. A text field would accept that and insert it, which
            // the checks at the end rule out.
            data.setText(dir_->filePath("Anlage.ZEV"));
            QWidget* target = how == "drop" ? &w.form : w.child<QWidget>(qPrintable(how));
            QVERIFY(drop(target, data));
        }

        // 12 comes from the file; 5 is the value of a fresh start and shows that a refused file
        // changed nothing.
        QCOMPARE(w.pages.CB_Messbereich->currentIndex(), accepted ? 12 : 5);
        QCOMPARE(w.form.CurrentConfigFile, accepted ? expectedName : QString());
        QCOMPARE(w.child<QAction>("Speichern1")->isEnabled(), accepted);
        QCOMPARE(messages_, accepted ? QStringList{} : QStringList{"Nicht unterstütztes Gerät " + type});
        // "0" is the field's start value, so the dropped path did not end up in it. The number
        // field shows the file's 5 or keeps its 2000.
        QCOMPARE(w.pages.edit_relais_verz_ein->text(), QStringLiteral("0"));
        QCOMPARE(w.pages.FloatSpinEdit_r_min->value(), accepted ? 5.0 : 2000.0);
    }

    void onlyConfigFilesCanBeDropped()
    {
        Window w(scripted_);
        show(w);
        // The content is a valid configuration, so the refusal rests on the name alone.
        writeFile(dir_->filePath("notiz.txt"), configFile("[Device]\nMessbereich=12\n"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir_->filePath("notiz.txt"))});
        QVERIFY(!drop(&w.form, data));
        QMimeData text;
        // A path given as mere text, without a file URL, is not taken as a file, although its name
        // has the right extension.
        text.setText(dir_->filePath("anlage.zev"));
        QVERIFY(!drop(&w.form, text));
        QCOMPARE(w.pages.CB_Messbereich->currentIndex(), 5);
        QVERIFY(w.form.CurrentConfigFile.isEmpty());
    }

    void pathWithBlanksAndUmlauts()
    {
        Window w(scripted_);
        show(w);
        const QString folder = dir_->filePath(QStringLiteral("Konfig Ordner äöü ß"));
        QVERIFY(QDir().mkpath(folder));
        // The indices 14 and 3 differ from each other and from the start value 5, so finding 14
        // after opening shows that it came from the file.
        w.pages.CB_Messbereich->setCurrentIndex(14);
        answer_ = folder + QStringLiteral("/Anlage Süd");
        choose(w, "Speichernunter1");
        const QString saved = folder + QStringLiteral("/Anlage Süd.zev");
        QVERIFY(QFile::exists(saved));
        QCOMPARE(w.form.CurrentConfigFile, QDir::toNativeSeparators(saved));

        w.pages.CB_Messbereich->setCurrentIndex(3);
        answer_ = saved;
        choose(w, "ffnen1");
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
        QCOMPARE(w.pages.CB_Messbereich->currentIndex(), 14);
        QCOMPARE(panel(w, 1)->toolTip(), QDir::toNativeSeparators(saved));
    }

    // The usual keys reach the menu's entries: Ctrl+O asks for a file to open, Ctrl+Shift+S
    // for a name to save under, Ctrl+S saves the current file, Ctrl+Q closes.
    void menuEntriesHaveTheirKeys()
    {
        Window w(scripted_);
        show(w);
        QTest::keyClick(&w.form, Qt::Key_O, Qt::ControlModifier);
        // answer_ is still empty here, so the dialog is asked for but yields no file to open.
        QCOMPARE(dialogs_.size(), 1);
        QCOMPARE(dialogs_.last().first(), QStringLiteral("open"));
        answer_ = dir_->filePath(QStringLiteral("anlage.zev"));
        QTest::keyClick(&w.form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs_.size(), 2);
        QCOMPARE(dialogs_.last().first(), QStringLiteral("save"));
        QVERIFY(QFile::exists(answer_));
        // The file is removed so that its return shows that Ctrl+S wrote it; the number of dialogs
        // stays at 2, as it asks for no name.
        QFile::remove(answer_);
        QTest::keyClick(&w.form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs_.size(), 2);
        QVERIFY(QFile::exists(answer_));
        // The shortcut is checked first, because the window closing below would not say which
        // entry the key belongs to.
        QCOMPARE(w.child<QAction>("Beenden1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QTest::keyClick(&w.form, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w.form.isVisible());
    }

    // The file dialogs start where the operator's file is: "Speichern unter" at the current
    // file, "Öffnen" in its folder.
    void dialogsStartAtTheCurrentFile()
    {
        Window w(scripted_);
        show(w);
        answer_ = dir_->filePath(QStringLiteral("anlage.zev"));
        choose(w, "Speichernunter1");
        // The second time there is a current file, and the dialog has to start at it, while the
        // first one started with an empty path.
        choose(w, "Speichernunter1");
        choose(w, "ffnen1");
        QCOMPARE(dialogs_.size(), 3);
        QCOMPARE(dialogs_[1].first(), QStringLiteral("save"));
        QCOMPARE(dialogs_[1][1], w.form.CurrentConfigFile);
        QCOMPARE(dialogs_[2].first(), QStringLiteral("open"));
        // Compared as QFileInfo, so that different spellings of the separators do not matter.
        QCOMPARE(QFileInfo(dialogs_[2][1]), QFileInfo(dir_->path()));
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
    }

    // The title names the program, its version, the current file and "*" while changes
    // are not saved.
    void titleNamesTheFileAndItsChanges()
    {
        Window w(scripted_);
        show(w);
        const QString program = QStringLiteral("KORVAX-LED ") + GetProgramVersion();
        QCOMPARE(w.form.windowTitle(), program);
        // A real change by keyboard, unlike the tests that write "*" into the panel themselves:
        // the title has to follow the window's own notice of a change.
        changeTheRange(w);
        QCOMPARE(w.form.windowTitle(), program + QStringLiteral(" *"));
        answer_ = dir_->filePath(QStringLiteral("anlage"));
        choose(w, "Speichernunter1");
        // After saving, the name appears and the "*" goes; the next change brings the "*" back
        // behind the name.
        QCOMPARE(w.form.windowTitle(), program + QStringLiteral(" – anlage.zev"));
        changeTheRange(w);
        QCOMPARE(w.form.windowTitle(), program + QStringLiteral(" – anlage.zev *"));
    }

    // Closing and "Öffnen" with changed settings ask first; each button of the box does what
    // it says. "Speichern" writes the current file, "Verwerfen" goes on without, "Abbrechen"
    // leaves everything as it was.
    void changedSettingsAreNotLostUnasked_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        // Two actions with three buttons each give six rows. "goesOn" tells whether the action
        // takes place and "saved" whether the file gets the changes; only "Speichern" does both.
        for (const char* action : {"Beenden1", "ffnen1"}) {
            QTest::addRow("%s, Speichern", action) << action << "Speichern" << true << true;
            QTest::addRow("%s, Verwerfen", action) << action << "Verwerfen" << true << false;
            QTest::addRow("%s, Abbrechen", action) << action << "Abbrechen" << false << false;
        }
    }

    void changedSettingsAreNotLostUnasked()
    {
        QFETCH(QString, action);
        QFETCH(QString, click);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        Window w(scripted_);
        show(w);
        const QString path = dir_->filePath(QStringLiteral("anlage.zev"));
        answer_ = path;
        // Gives the window a current file, so that "Speichern" in the box needs no file dialog and
        // the count of dialogs concerns the action alone.
        choose(w, "Speichernunter1");
        const QByteArray before = fileContent(path);
        const QString other = dir_->filePath(QStringLiteral("andere.zev"));
        // The file to open has range 3, while the change takes the range from 5 to 6, so the index
        // tells which of the two the window ended up with.
        writeFile(other, configFile("[Device]\nMessbereich=3\n"));
        answer_ = other;
        changeTheRange(w);
        const int changed = w.pages.CB_Messbereich->currentIndex();
        const qsizetype dialogsBefore = dialogs_.size();

        // Turned on here so that the question appears as a real box instead of being answered with
        // "Verwerfen" by init().
        scripted_.toolkitQuestions = true;
        // Has to exist before the menu is clicked, since the box blocks the click until one of its
        // buttons is pressed.
        MessageBoxClick box(click);
        choose(w, qPrintable(action));
        QCOMPARE(box.text(), QStringLiteral("Die Einstellungen wurden geändert und nicht gespeichert. "
                                            "Sollen sie gespeichert werden?"));
        // The file differs from its first state exactly when "Speichern" was chosen.
        QCOMPARE(fileContent(path) != before, saved);
        if (action == "Beenden1") {
            // Closing that went on leaves the window hidden; after "Abbrechen" it is still there.
            QCOMPARE(w.form.isVisible(), !goesOn);
        } else {
            // The file dialog comes after the question, so after "Abbrechen" none may have been
            // asked for.
            QCOMPARE(dialogs_.size() > dialogsBefore, goesOn);
            QCOMPARE(w.pages.CB_Messbereich->currentIndex(), goesOn ? 3 : changed);
        }
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
    }

private:
    // An operator's change: the next range picked with the keyboard on "Einstellungen".
    void changeTheRange(Window& w)
    {
        // The page has to be in front first, because a control on a hidden page cannot take the
        // focus or the key.
        showPage(w, QStringLiteral("Einstellungen"));
        QComboBox* range = w.pages.CB_Messbereich;
        range->setFocus(Qt::TabFocusReason);
        // Down picks the next entry, for example 6 after 5. On the last entry Down would change
        // nothing, so Up is used there and the range changes in any case.
        QTest::keyClick(range, range->currentIndex() + 1 < range->count() ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(panel(w, 0)->text(), QStringLiteral("*"));
    }

    // Panel 0 shows the "*" for unsaved changes and panel 1 the current file, with its full path
    // as the tooltip.
    QLabel* panel(Window& w, int index)
    {
        return w.child<QLabel>(qPrintable(QStringLiteral("StatusPanel%1").arg(index)));
    }

    // Waits until the window is really on screen, since mouse clicks and keys sent earlier could
    // miss their control. A failed wait ends this helper but not the test that called it.
    static void show(Window& w)
    {
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    }

    static void choose(Window& w, const char* action) { chooseMenuItem(w.form, action); }

    static void showPage(Window& w, const QString& caption)
    {
        auto* pages = w.child<QTabWidget>("PageControl1");
        // Clicks the tab as an operator would instead of setting the index. A caption that no tab
        // has leaves the page unchanged, and the comparison below then reports it.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == caption)
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                                  pages->tabBar()->tabRect(i).center());
        QCOMPARE(pages->tabText(pages->currentIndex()), caption);
    }

    // Drags `data` over `target` and drops it there; true when it was taken.
    static bool drop(QWidget* target, const QMimeData& data)
    {
        const QPoint centre = target->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A target that refuses the drag gets no drop, just as with a real mouse. sendEvent()
        // delivers at once, so the answer is known on the next line.
        if (!enter.isAccepted())
            return false;
        // The event holds a pointer to `data`, which the caller keeps alive until this function
        // returns.
        QDropEvent dropped(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    std::unique_ptr<TemporaryPreferences> preferences_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Has to be declared before messages_, which is bound to its list of warnings when the test
    // object is created.
    ScriptedDialogs scripted_;
    QStringList& messages_ = scripted_.warnings;
    // One entry for each file dialog asked for: "open" or "save", the path it starts at, and the
    // filter.
    QList<QStringList> dialogs_;
    // The path that the next file dialog returns. init() empties it, and it stays set over several
    // dialogs until a test changes it.
    QString answer_;
};

QTEST_MAIN(TestConfigFileMenu)
#include "tst_configfilemenu.moc"
