// Configuration files without windows: the text written for settings, the text read back
// with its defaults, the extension rule, updating a file that holds more than the program
// writes, and saving that fails without harming the file there.

#include "ConfigFileHelpers.h"
#include "FullDisk.h"
#include "device/DeviceSettings.h"
#include "settings/ConfigFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using config::ConfigFileValues;
using namespace configfiletest;

namespace {

// The settings must have whole numbers as delays, since the build gives no values otherwise and
// the dereference would be invalid. The version is the one that stands in fresh-start.zev.
ConfigFileValues valuesOf(const config::DeviceSettings& settings)
{
    return *config::fileValuesOf(settings, QStringLiteral("1.0.0.11")).values;
}

// The line "key=..." of `section` in INI text, empty when there is none.
QString lineOf(const QByteArray& text, const QString& section, const QString& key)
{
    // Holds the section the loop is in. Section and key are compared exactly as spelled, unlike in
    // the program's reader, so a test must name them as they are written.
    QString current;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        // Cuts off both brackets: "[RELAIS1]" has 9 characters, and mid(1, 7) gives "RELAIS1".
        // This relies on lines ending in a bare line feed, as a carriage return would count as the
        // last character.
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.size() - 2);
        else if (current == section && line.startsWith(key + QLatin1Char('=')))
            return line;
    }
    return {};
}

}  // namespace

// These tests need no window: settings become ConfigFileValues, updatedConfigFile turns those into
// text on top of an existing content, and parseConfigFile reads the text back. Only the saving
// tests touch the disk, each in a folder of its own.
class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    // The write step is shared by all tests of the process. Resetting it here also covers a test
    // that failed halfway, so that a simulated write error does not reach the next one.
    void cleanup() { config::setConfigFileWriteStep({}); }

    // Byte for byte, key order and spelling ("quelle" and "Quelle") included.
    void freshSettingsGiveTheReferenceFile()
    {
        // An empty first argument stands for a file that does not exist yet. Default settings go
        // in, so a changed default shows up here as a difference from the fixture.
        const QByteArray written = config::updatedConfigFile({}, valuesOf({}));
        QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(fixture("fresh-start.zev")));
    }

    void valuesAreWrittenInTheirTextForm_data()
    {
        QTest::addColumn<double>("trim");
        QTest::addColumn<QString>("line");
        QTest::newRow("whole") << 2000.0 << "ZKabw=2000";
        QTest::newRow("decimal comma") << 4500.5 << "ZKabw=4500,5";
        QTest::newRow("below one") << 0.1 << "ZKabw=0,1";
        QTest::newRow("negative") << -1.5 << "ZKabw=-1,5";
        QTest::newRow("no grouping") << 1234567.25 << "ZKabw=1234567,25";
        // At most 15 significant digits are written, and the two rows here depend on that: a third
        // ends after fifteen 3s, and 0.1 + 0.2, which as a double is slightly above 0.3, comes out
        // as a plain 0,3.
        QTest::newRow("15 digits") << 1.0 / 3.0 << "ZKabw=0,333333333333333";
        QTest::newRow("binary noise") << 0.1 + 0.2 << "ZKabw=0,3";
        // The literal really is a negative zero; its sign must not reach the file as "-0".
        QTest::newRow("negative zero") << -0.0 << "ZKabw=0";
    }

    void valuesAreWrittenInTheirTextForm()
    {
        QFETCH(double, trim);
        QFETCH(QString, line);
        config::DeviceSettings settings;
        settings.FSE_ZK = trim;
        // Set in every row in addition to the number: a switch is written as 1, and the blanks
        // around a delay are dropped.
        settings.CB_Relais_Invert = true;
        settings.edit_piezo_verz_aus = QStringLiteral(" 17 ");
        const QByteArray text = config::updatedConfigFile({}, valuesOf(settings));
        QCOMPARE(lineOf(text, "Device", "ZKabw"), line);
        QCOMPARE(lineOf(text, "RELAIS1", "Invertiert"), QStringLiteral("Invertiert=1"));
        QCOMPARE(lineOf(text, "PIEZO", "VerzAus"), QStringLiteral("VerzAus=17"));
    }

    // A file takes a delay as any whole number (only the frame is limited to a byte);
    // anything else stops the build. `stored` is the key's line, empty for a refusal.
    void delaysAreStoredAsWholeNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("300") << "edit_relais_verz_ein" << "300" << "VerzEin=300";
        QTest::newRow("256") << "edit_relais_verz_aus" << "256" << "VerzAus=256";
        QTest::newRow("blanks") << "edit_piezo_verz_aus" << " 17 " << "VerzAus=17";
        // The sign is kept, so a delay below zero is no reason for a refusal here.
        QTest::newRow("sign, as a file may bring it") << "edit_piezo_verz_aus" << "-1" << "VerzAus=-1";
        QTest::newRow("empty") << "edit_piezo_verz_ein" << "" << "";
        QTest::newRow("decimal") << "edit_relais_verz_ein" << "1,5" << "";
        QTest::newRow("letters") << "edit_relais_verz_aus" << "3s" << "";
        // Eleven digits exceed the largest 32-bit integer, 2147483647, and so count as no whole
        // number.
        QTest::newRow("beyond an integer") << "edit_piezo_verz_ein" << "99999999999" << "";
    }

    void delaysAreStoredAsWholeNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        config::DeviceSettings settings;
        // `fields` and `names` run in parallel, so the place of a name gives the member to fill.
        // The first two entries belong to the section RELAIS1 and the last two to PIEZO, which the
        // check at the end uses with index < 2. A new entry has to go into both lists at the same
        // place.
        QString* fields[] = {&settings.edit_relais_verz_ein, &settings.edit_relais_verz_aus,
                             &settings.edit_piezo_verz_ein, &settings.edit_piezo_verz_aus};
        const QStringList names{"edit_relais_verz_ein", "edit_relais_verz_aus",
                                "edit_piezo_verz_ein", "edit_piezo_verz_aus"};
        const int index = names.indexOf(field);
        *fields[index] = text;
        const config::FileValuesBuild build = config::fileValuesOf(settings, "1");
        // A refusal gives no values at all and names the setting to blame, so a caller can say
        // which field to correct.
        if (stored.isEmpty()) {
            QVERIFY(!build.values);
            QCOMPARE(build.invalidField, field);
            return;
        }
        QVERIFY(build.values);
        const QByteArray file = config::updatedConfigFile({}, *build.values);
        // The key is the part before the "=": "VerzEin=300" looks up "VerzEin" and expects the
        // whole line back.
        QCOMPARE(lineOf(file, index < 2 ? "RELAIS1" : "PIEZO", stored.section('=', 0, 0)), stored);
    }

    void extensionRule_data()
    {
        // Supplies the columns "given" and "saved" and the rows that the menu test uses as well.
        // The rows below belong to this test alone; the first of them holds a folder in its path.
        addExtensionRows();
        // The ".zev" of the folder must not count as the file's extension, so one is still added
        // to "anlage".
        QTest::newRow("point in a folder") << "/tmp/v1.zev/anlage" << "/tmp/v1.zev/anlage.zev";
        QTest::newRow("last point counts") << "a.zev.bak" << "a.zev.bak.zev";
        // Nothing is taken away from the given name, not even a point at its end, hence the two
        // points.
        QTest::newRow("trailing point") << "anlage." << "anlage..zev";
    }

    void extensionRule()
    {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        QCOMPARE(config::withConfigFileExtension(given), saved);
    }

    // One field per row: the text as it stands in the file, and what reading makes of it.
    void readingTakesValuesAndDefaults_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        // A valid start of a file with just the device type. What a row does not add is missing
        // from the file and has to come from the reader's defaults.
        const QByteArray head = "[Prog]\nType=KORVAX-LED\n";
        QTest::newRow("empty file") << QByteArray() << "type" << QVariant(QString());
        QTest::newRow("version missing") << head << "programVersion" << QVariant("n/f");
        QTest::newRow("range missing") << head << "rangeIndex" << QVariant(0);
        QTest::newRow("range") << head + "[Device]\nMessbereich=17\n" << "rangeIndex" << QVariant(17);
        // A key with nothing after "=" reads like a missing key, here with the default 0.
        QTest::newRow("range blank") << head + "[Device]\nMessbereich=\n" << "rangeIndex" << QVariant(0);
        QTest::newRow("range not a number")
            << head + "[Device]\nMessbereich=5x\n" << "rangeIndex" << QVariant(0);
        QTest::newRow("red lower missing") << head << "redLower" << QVariant(160.0);
        // The decimal sign is a comma whatever the system's language. A number with a point is
        // thrown away as a whole instead of being cut off: 4500.5 gives the default 160, not 4500,
        // and 1.000 gives neither 1 nor 1000.
        QTest::newRow("decimal comma") << head + "[LED]\nrot_von=4500,5\n" << "redLower" << QVariant(4500.5);
        QTest::newRow("decimal point is invalid")
            << head + "[LED]\nrot_von=4500.5\n" << "redLower" << QVariant(160.0);
        QTest::newRow("grouping is invalid")
            << head + "[LED]\nrot_von=1.000\n" << "redLower" << QVariant(160.0);
        QTest::newRow("not a number") << head + "[LED]\nrot_von=viel\n" << "redLower" << QVariant(160.0);
        // Words that a general number parser would take as infinity or "not a number" are refused
        // too, so no such value reaches the settings.
        QTest::newRow("infinity") << head + "[LED]\nrot_von=inf\n" << "redLower" << QVariant(160.0);
        QTest::newRow("not a number at all")
            << head + "[LED]\nrot_von=nan\n" << "redLower" << QVariant(160.0);
        QTest::newRow("negative") << head + "[Device]\nZKabw=-3,5\n" << "cellConstantTrim" << QVariant(-3.5);
        QTest::newRow("bool 1") << head + "[PIEZO]\nAktiv=0\n" << "piezoActive" << QVariant(false);
        // The first character decides: "1abc" is true. Any other text, such as "ja", is false even
        // where the default is true, while an empty value counts as missing and takes that
        // default.
        QTest::newRow("bool first character 1")
            << head + "[PIEZO]\nAlarmfunktion=1abc\n" << "piezoAlarm" << QVariant(true);
        QTest::newRow("bool other text")
            << head + "[PIEZO]\nAktiv=ja\n" << "piezoActive" << QVariant(false);
        QTest::newRow("bool empty is missing")
            << head + "[PIEZO]\nAktiv=\n" << "piezoActive" << QVariant(true);
        QTest::newRow("scale missing") << head << "analogScale" << QVariant(1);
        QTest::newRow("relay source as written")
            << head + "[RELAIS1]\nquelle=1\n" << "relaySource" << QVariant(1);
        QTest::newRow("relay source capitalised")
            << head + "[RELAIS1]\nQuelle=1\n" << "relaySource" << QVariant(1);
        QTest::newRow("names in other cases")
            << QByteArray("[prog]\ntype=KORVAX-LED\n[led]\nGRUEN_BIS=77\n") << "greenUpper"
            << QVariant(77.0);
        QTest::newRow("type in other case section")
            << QByteArray("[PROG]\nTYPE=KORVAX-LED\n") << "type" << QVariant("KORVAX-LED");
        // Blanks around key and value are dropped, and so is the carriage return of a line ending
        // in "\r\n".
        QTest::newRow("blanks around") << QByteArray("[Prog]\r\n  Type = KORVAX-LED  \r\n")
                                       << "type" << QVariant("KORVAX-LED");
        // The mark stands directly before the first "[". If it were taken as part of the line, the
        // section and with it the device type would be lost.
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF[Prog]\nType=KORVAX-LED\n") << "type" << QVariant("KORVAX-LED");
        QTest::newRow("other device") << QByteArray("[Prog]\nType=KORVAX-PH\n") << "type"
                                      << QVariant("KORVAX-PH");
    }

    void readingTakesValuesAndDefaults()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const ConfigFileValues v = config::parseConfigFile(ini);
        const QVariantMap fields{
            {"type", v.type},
            {"programVersion", v.programVersion},
            {"rangeIndex", v.rangeIndex},
            {"redLower", v.redLower},
            {"greenUpper", v.greenUpper},
            {"cellConstantTrim", v.cellConstantTrim},
            {"piezoActive", v.piezoActive},
            {"piezoAlarm", v.piezoAlarm},
            {"analogScale", v.analogScale},
            {"relaySource", v.relaySource},
        };
        // Guards the table itself: for a name that is not in the map, value() would give an
        // invalid QVariant and the comparison below would say little about the cause.
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    // Everything written reads back as it was; the reader's defaults play no part.
    void writtenValuesReadBack()
    {
        // A field left at its default here could get lost in writing without the comparison
        // noticing, so a new field needs a line of its own with a value that differs from what the
        // reader assumes when the key is missing.
        ConfigFileValues v;
        v.type = QStringLiteral("KORVAX-LED");
        v.programVersion = QStringLiteral("2.3.4.5");
        v.deviceVersion = 1;
        v.cellConstant = 2;
        v.rangeIndex = 17;
        v.cellConstantTrim = -7.7;
        v.naturalCompensation = false;
        v.linearCompensation = true;
        v.linearCoefficient = 2.3;
        v.reference20 = true;
        v.reference25 = false;
        v.redLower = 0.05;
        v.redUpper = 9.95;
        v.greenLower = 1.23;
        v.greenUpper = 4500.5;
        v.relaySource = 1;
        v.relayFunction = 1;
        v.relayLower = 5;
        v.relayUpper = 100;
        v.relayDelayOn = 250;
        v.relayDelayOff = 1;
        v.relayInverted = true;
        v.piezoActive = false;
        v.piezoLower = 3;
        v.piezoUpper = 10;
        v.piezoDelayOn = 17;
        v.piezoDelayOff = 255;
        v.piezoAlarm = true;
        v.analogSource = 0;
        v.analogScale = 0;
        // Makes sure that the values assigned do differ from a default object; equality after
        // reading would otherwise prove nothing.
        QVERIFY(v != ConfigFileValues{});
        QVERIFY(config::parseConfigFile(config::updatedConfigFile({}, v)) == v);
    }

    // Sections, keys and comments the program does not know stay where they were; known
    // keys are updated in place, also when the file spells them differently.
    void updateKeepsWhatTheProgramDoesNotWrite()
    {
        // The file spells known names in capitals, uses "\r\n" line ends and holds a comment, a
        // foreign section and a foreign key. A blank line separates the first two sections.
        const QByteArray existing =
            "; Anlage 3, Halle B\r\n"
            "[Kunde]\r\n"
            "Name=Müller & Söhne\r\n"
            "\r\n"
            "[DEVICE]\r\n"
            "MESSBEREICH=2\r\n"
            "Seriennummer=4711\r\n"
            "[RELAIS1]\r\n"
            "QUELLE=1\r\n";
        const QByteArray updated = config::updatedConfigFile(existing, valuesOf({}));
        const QStringList lines = QString::fromUtf8(updated).split(QLatin1Char('\n'));
        // MESSBEREICH changes from 2 to 5 in its place and keeps its spelling. The missing key
        // Version follows after the last key of its section, and the blank line is gone.
        QCOMPARE(lines.mid(0, 7), (QStringList{"; Anlage 3, Halle B", "[Kunde]",
                                               "Name=Müller & Söhne", "[DEVICE]",
                                               "MESSBEREICH=5", "Seriennummer=4711",
                                               "Version=1"}));
        QVERIFY(!updated.contains('\r'));
        // The existing QUELLE is updated. A second key "quelle" next to it would leave two values
        // for one setting.
        QVERIFY(lines.contains(QStringLiteral("QUELLE=0")));
        QVERIFY(!lines.contains(QStringLiteral("quelle=0")));
        QCOMPARE(lines.count(QStringLiteral("[Prog]")), 1);
        // The single empty entry comes from splitting behind the last line feed, so no blank line
        // is left inside the text.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^$"))).size(), 1);  // the end
        // Reading the update gives exactly what was written.
        QVERIFY(config::parseConfigFile(updated) == valuesOf({}));
    }

    // A header without its "]" ends at its line: the keys below it stay keys, and saving
    // again changes nothing (the unclosed header once swallowed the next line into its name
    // and every save added a line).
    void anUnclosedSectionHeaderEndsAtItsLine()
    {
        // Two headers lack their bracket: one with a blank and a carriage return behind it, and
        // one directly before a key the program knows.
        const QByteArray existing = "[Kunde]\nName=A\n[Notiz \r\nSeriennummer=4711\n[LED\nrot_von=4500\n";
        // The default would be 160, so 4500 shows that the key was found in the section LED.
        QCOMPARE(config::parseConfigFile(existing).redLower, 4500.0);
        const QByteArray saved = config::updatedConfigFile(existing, valuesOf({}));
        const QStringList lines = QString::fromUtf8(saved).split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 5), (QStringList{"[Kunde]", "Name=A", "[Notiz]", "Seriennummer=4711", "[LED]"}));
        // Saving a saved text again must give the same bytes; otherwise the file would change with
        // every save.
        QCOMPARE(config::updatedConfigFile(saved, valuesOf({})), saved);
        QVERIFY(config::parseConfigFile(saved) == valuesOf({}));
        // A carriage return ends the header's line as well.
        const QByteArray split = config::updatedConfigFile("[Kunde\r]\nName=A\n", valuesOf({}));
        QCOMPARE(config::updatedConfigFile(split, valuesOf({})), split);
    }

    void unreadableFilesSayWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("far too large") << "large";
    }

    void unreadableFilesSayWhy()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("anlage.zev"));
        if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("anlage.zev")));
        // The 2 MiB added are semicolons, which form one long comment. The text before them is a
        // proper configuration, so the size alone can be the reason for the refusal.
        if (kind == "large")
            writeFile(path, "[Prog]\nType=KORVAX-LED\n" + QByteArray(2 << 20, ';'));
        const config::FileRead read = config::readConfigFile(path);
        // A failed read has no content and gives a reason, so callers can tell it from an empty
        // file. For "missing" nothing was created above.
        QVERIFY(!read.content);
        QVERIFY(!read.error.isEmpty());
    }

    void saveReplacesTheFileInOneStep()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("anlage.zev"));
        writeFile(path, "[Notiz]\nText=bleibt\n");
        config::DeviceSettings settings;
        settings.CB_Messbereich = 9;
        QVERIFY(!config::writeConfigFile(path, valuesOf(settings)));
        const QByteArray saved = fileContent(path);
        // A foreign section stays at the top and the program's sections are added behind it.
        QVERIFY(saved.startsWith("[Notiz]\nText=bleibt\n[Prog]\n"));
        QCOMPARE(config::parseConfigFile(saved).rangeIndex, 9);
        // Hidden files are listed as well, so a temporary file left next to the result would be
        // found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"anlage.zev"});
    }

    // However it fails, the old file stays byte for byte and no temporary file is left.
    void failedSaveLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("write breaks off") << "half";
        QTest::newRow("nothing written") << "none";
    }

    void failedSaveLeavesTheOldFile()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("anlage.zev"));
        // More than the program would write itself: if the failing save replaced the file, the
        // added section or the range would give it away.
        const QByteArray old = fixture("fresh-start.zev") + "[Notiz]\nText=alt\n";
        writeFile(path, old);
        // Takes the place of writing the content. Returning -1 reports failure, either after half
        // of the bytes or before the first. `how` is captured by value because the step stays set
        // until cleanup(), when this function's variables are gone.
        config::setConfigFileWriteStep([how](QIODevice& file, const QByteArray& content) -> qint64 {
            if (how == "half")
                file.write(content.left(content.size() / 2));
            return -1;
        });
        config::DeviceSettings settings;
        // Differs from the range 5 in the old file, so a save that got through in spite of the
        // error would show in the bytes.
        settings.CB_Messbereich = 0;
        const std::optional<QString> error = config::writeConfigFile(path, valuesOf(settings));
        QVERIFY(error);
        QCOMPARE(fileContent(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"anlage.zev"});
    }

    // The disk fills up: the save says why, and the file holds what it held.
    void aFullDiskKeepsTheFileAsItWas()
    {
        FullDisk disk;
        // Skipped rather than failed where the small file system cannot be mounted.
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root");
        const QString path = disk.filePath(QStringLiteral("anlage.zev"));
        config::DeviceSettings settings;
        settings.CB_Messbereich = 3;
        // The first save needs free space, so the disk is filled afterwards. The second save then
        // meets an existing file that it could damage.
        QVERIFY(!config::writeConfigFile(path, valuesOf(settings)));
        const QByteArray before = fileContent(path);
        disk.fill();

        settings.CB_Messbereich = 9;
        const std::optional<QString> error = config::writeConfigFile(path, valuesOf(settings));
        QVERIFY(error);
        QVERIFY2(error->contains(QStringLiteral("space"), Qt::CaseInsensitive), qPrintable(*error));
        QCOMPARE(fileContent(path), before);
        // "filler" is the file that takes up the space. Next to it stands the old configuration
        // alone, without the remains of a temporary file.
        QCOMPARE(disk.files(), (QStringList{"anlage.zev", "filler"}));
    }

    void saveIntoAFolderThatIsAFileFails()
    {
        QTemporaryDir dir;
        // "ablage" is a plain file, so the path below it can neither be opened nor created. The
        // save must not remove the file to make room for a folder.
        writeFile(dir.filePath(QStringLiteral("ablage")), "kein Ordner");
        const QString path = dir.filePath(QStringLiteral("ablage/anlage.zev"));
        const std::optional<QString> error = config::writeConfigFile(path, valuesOf({}));
        QVERIFY(error);
        QVERIFY(!error->isEmpty());
        QCOMPARE(fileContent(dir.filePath(QStringLiteral("ablage"))), QByteArray("kein Ordner"));
    }

    // A file that holds something unreadable is not replaced: what it holds would be lost.
    void saveOverAFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("anlage.zev")));
        // Without a "!" here, as the returned text means that the save failed, which is the result
        // wanted.
        QVERIFY(config::writeConfigFile(dir.filePath(QStringLiteral("anlage.zev")), valuesOf({})));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("anlage.zev"))).isDir());
    }

    // Whatever bytes a file holds, reading ends without harm and finds no device type.
    void arbitraryBytesReadSafely()
    {
        // A fixed seed gives the same 300 inputs in every run, so a failure can be repeated.
        QRandomGenerator random(1234);
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes(int(random.bounded(1, 600)), '\0');
            for (char& b : bytes) {
                // Mostly the characters that mean something in INI text, some of anything.
                static const char kMeaningful[] = "[]=;#\n\r \t\"<>Prog1,.";
                // Two of three characters come from the list, the rest are arbitrary bytes. One is
                // taken off sizeof to leave out the terminating zero of the string.
                b = random.bounded(3) ? kMeaningful[random.bounded(int(sizeof kMeaningful) - 1)]
                                      : char(random.bounded(256));
            }
            const ConfigFileValues values = config::parseConfigFile(bytes);
            // Random text does not spell out the device type, so finding it would mean that the
            // reader takes it from somewhere other than the file.
            QVERIFY2(values.type != QLatin1String(config::kConfigFileType), bytes.toHex().constData());
            // Writing has to cope with the same bytes: whatever broken headers and lines the text
            // holds, the type added to it must be found again by the reader.
            const QByteArray updated = config::updatedConfigFile(bytes, valuesOf({}));
            QCOMPARE(config::parseConfigFile(updated).type, QStringLiteral("KORVAX-LED"));
        }
    }
};

// Runs with a plain core application and no graphical platform, so nothing in these tests may
// create a widget.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
