// Languages without windows: the catalogue reader, the language names, the scan of the
// catalogue folder and the lookups of a catalogue's translator.

#include "app/LanguageNames.h"
#include "app/LanguageScan.h"
#include "app/PoCatalogue.h"
#include "app/PoTranslator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "context|id=translation" for every usable entry, in order.
QStringList entryTexts(const po::Catalogue& catalogue)
{
    QStringList out;
    for (const po::Entry& e : catalogue.entries)
        out << e.context + QLatin1Char('|') + e.id + QLatin1Char('=') + e.translation;
    return out;
}

// Gives the line of each reported problem in catalogue order, so a row can check how many problems
// there are and where they sit without fixing their wording.
QList<int> problemLines(const po::Catalogue& catalogue)
{
    QList<int> out;
    for (const po::Problem& p : catalogue.problems)
        out << p.line;
    return out;
}

// Creates missing parent folders first, so names such as "sub/anlage.fr.po" work. The default
// bytes are one complete catalogue entry. A failing QVERIFY marks the running test as failed but
// returns from this helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes = "msgid \"a\"\nmsgstr \"b\"\n")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void readsCatalogues_data();
    void readsCatalogues();
    void unreadableFile();
    void languageNames_data();
    void languageNames();
    void tableOrder();
    void scan_data();
    void scan();
    void scanWithoutFlags();
    void translatorLookups();
};

void TestLanguages::readsCatalogues_data()
{
    QTest::addColumn<QByteArray>("po");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("problemLines");

    // An entry with an empty msgid is the catalogue header. The row using it expects two entries
    // and no problem, so the header must be dropped silently.
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

    QTest::newRow("header, context, plain")
        << header + "#: unit1.pas:10\nmsgctxt \"TForm1\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n\n"
                    "msgid \"Schreiben\"\nmsgstr \"Write\"\n"
        << QStringList{"TForm1|Lesen=Read", "|Schreiben=Write"} << QList<int>{};
    // Covers octal and hexadecimal escapes too: \101 becomes A and \x42 becomes B, so the
    // translation reads xAB?'.
    QTest::newRow("escapes")
        << QByteArray("msgid \"a\\tb\\\\c\\\"d\\n\"\nmsgstr \"x\\101\\x42\\?\\'\"\n")
        << QStringList{"|a\tb\\c\"d\n=xAB?'"} << QList<int>{};
    // The msgid starts with an empty string but is no header: the pieces have to be joined before
    // the text is judged empty.
    QTest::newRow("strings over several lines")
        << QByteArray("msgid \"\"\n\"Die Zeit ist \"\n  \"abgelaufen.\"\nmsgstr \"\"\n\"Time \"\n\"is up.\"\n")
        << QStringList{"|Die Zeit ist abgelaufen.=Time is up."} << QList<int>{};
    QTest::newRow("blanks at the ends belong to the text")
        << QByteArray("msgctxt \"unit1.rsdevicefalsch\"\nmsgid \"Nicht unterstütztes Gerät \"\nmsgstr \"Unsupported device \"\n")
        << QStringList{"unit1.rsdevicefalsch|Nicht unterstütztes Gerät =Unsupported device "}
        << QList<int>{};
    // The fuzzy mark must be found among several flags and must apply to its own entry alone: a is
    // dropped, while c with just c-format is kept. Neither a nor the untranslated b counts as a
    // problem.
    QTest::newRow("fuzzy and empty translations are not used")
        << QByteArray("#, c-format, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"\"\n\n"
                      "#, c-format\nmsgid \"c\"\nmsgstr \"C\"\n")
        << QStringList{"|c=C"} << QList<int>{};
    QTest::newRow("plural and obsolete entries skipped")
        << QByteArray("msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"eins\"\nmsgstr[1] \"viele\"\n\n"
                      "#~ msgid \"old\"\n#~ msgstr \"alt\"\nmsgid \"new\"\nmsgstr \"neu\"\n")
        << QStringList{"|new=neu"} << QList<int>{};
    // A msgctxt or a flag comment after a finished msgstr starts the next entry. If the fuzzy
    // comment were still counted to the entry before it, b would vanish and c would appear.
    QTest::newRow("entries without blank lines between them")
        << QByteArray("msgid \"a\"\nmsgstr \"A\"\nmsgctxt \"X\"\nmsgid \"b\"\nmsgstr \"B\"\n#, fuzzy\nmsgid \"c\"\nmsgstr \"C\"\n")
        << QStringList{"|a=A", "X|b=B"} << QList<int>{};
    QTest::newRow("CRLF line ends and a byte-order mark")
        << QByteArray("\xEF\xBB\xBFmsgid \"a\"\r\nmsgstr \"A\"\r\n")
        << QStringList{"|a=A"} << QList<int>{};
    // The last entry has a msgid and no msgstr. The problem carries the line where that entry
    // starts, 4, not the end of the file.
    QTest::newRow("truncated inside the last entry")
        << QByteArray("msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\n")
        << QStringList{"|a=A"} << QList<int>{4};
    QTest::newRow("truncated inside a string")
        << QByteArray("msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B")
        << QStringList{"|a=A"} << QList<int>{5};
    QTest::newRow("syntax error in the middle, entries around it used")
        << QByteArray("msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgtsr \"B\"\n\"more\"\n\nmsgid \"c\"\nmsgstr \"C\"\n")
        << QStringList{"|a=A", "|c=C"} << QList<int>{5};
    QTest::newRow("error followed directly by a flagged entry")
        << QByteArray("msgid b\"\nmsgstr \"B\"\n#, fuzzy\nmsgid \"c\"\nmsgstr \"C\"\nmsgid \"d\"\nmsgstr \"D\"\n")
        << QStringList{"|d=D"} << QList<int>{1};
    QTest::newRow("string without keyword, msgstr without msgid")
        << QByteArray("\"loose\"\n\nmsgstr \"x\"\n\nmsgid \"a\"\nmsgstr \"A\"\n")
        << QStringList{"|a=A"} << QList<int>{1, 3};
    QTest::newRow("msgid without msgstr before the next entry")
        << QByteArray("msgid \"a\"\nmsgid \"b\"\nmsgstr \"B\"\n")
        << QStringList{"|b=B"} << QList<int>{1};
    QTest::newRow("unknown escape, text after the quote")
        << QByteArray("msgid \"a\\q\"\nmsgstr \"A\"\n\nmsgid \"b\" x\nmsgstr \"B\"\n\nmsgid \"c\"\nmsgstr \"C\"\n")
        << QStringList{"|c=C"} << QList<int>{1, 4};
    QTest::newRow("a byte that is not UTF-8 drops its entry only")
        << QByteArray("msgid \"a\"\nmsgstr \"\xE4rger\"\n\nmsgid \"b\"\nmsgstr \"B\"\n")
        << QStringList{"|b=B"} << QList<int>{1};
    QTest::newRow("nothing but noise")
        << QByteArray("\x00\xFF\x01garbage\n\"\n#\nmsgid\n", 21)
        << QStringList{} << QList<int>{1, 4};
}

void TestLanguages::readsCatalogues()
{
    // This local does not hide the namespace in po::parse below, because variables are ignored
    // when a name before :: is looked up.
    QFETCH(QByteArray, po);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, problemLines);

    const po::Catalogue catalogue = po::parse(po);
    QCOMPARE(entryTexts(catalogue), entries);
    // The leading :: is needed: the fetched column of the same name hides the helper function
    // here.
    QCOMPARE(::problemLines(catalogue), problemLines);
    for (const po::Problem& p : catalogue.problems)
        QVERIFY(!p.what.isEmpty());
}

void TestLanguages::unreadableFile()
{
    QTemporaryDir dir;
    // A folder in place of the file: root cannot read it as a file either.
    const po::Catalogue catalogue = po::readFile(dir.path());
    QVERIFY(catalogue.entries.isEmpty());
    QCOMPARE(catalogue.problems.size(), 1);
    QCOMPARE(catalogue.problems[0].line, 0);
}

void TestLanguages::languageNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("de") << "de" << "German";
    QTest::newRow("en") << "en" << "English";
    QTest::newRow("upper case") << "FR" << "French";
    QTest::newRow("pt_BR") << "pt_BR" << "Portuguese";
    QTest::newRow("km") << "km" << "Central Khmer";
    QTest::newRow("nb") << "nb" << "Norwegian Bokmål";
    QTest::newRow("nl") << "nl" << "Dutch, Flemish";
    QTest::newRow("cu") << "cu" << "Church Slavic";
    QTest::newRow("ab") << "ab" << "Abkhazian";
    QTest::newRow("zu") << "zu" << "Zulu";
    // yy stands in the table, as its first code, and xx does not, yet both give the same name.
    QTest::newRow("yy") << "yy" << "Unknown";
    QTest::newRow("xx") << "xx" << "Unknown";
    // A single letter must not match as the beginning of a code such as de or da.
    QTest::newRow("one letter") << "d" << "Unknown";
    QTest::newRow("empty") << "" << "Unknown";
}

void TestLanguages::languageNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(lang::LanguageName(code), name);
}

void TestLanguages::tableOrder()
{
    // The fixed order of the codes; a language's position matters to nobody but the
    // first match of a lookup, yet a lost or doubled pair shows here.
    const QStringList expected = QStringLiteral(
        "yy ab aa af ak sq am ar an hy as av ae ay az bm ba eu be bn bi bs br bg my ca ch ce ny "
        "zh cv kw co cr hr cs da dv nl dz en eo et ee fo fj fi fr ff gl ka de el gn gu ht ha he "
        "hz hi ho hu ia id ie ga ig ik io is it iu ja jv kl kn kr ks kk km ki rw ky kv kg ko ku "
        "kj la lb lg li ln lo lt lu lv gv mk mg ms ml mt mi mr mh mn na nv nd ne ng nb nn no ii "
        "nr oc oj cu om or os pa pi fa pl ps pt qu rm rn ro ru sa sc sd se sm sg sr gd sn si sk "
        "sl so st es su sw ss sv ta te tg th ti bo tk tl tn to tr ts tt tw ty ug uk ur uz ve vi "
        "vo wa cy wo fy xh yi yo za zu").split(QLatin1Char(' '));
    int count = 0;
    const lang::CodeName* table = lang::languageTable(&count);
    QStringList codes;
    for (int i = 0; i < count; ++i) {
        codes << QString::fromLatin1(table[i].code);
        // The name is dereferenced, so it must be neither null nor empty. The code serves as the
        // failure message and tells which row is at fault.
        QVERIFY2(*table[i].name, table[i].code);
    }
    QCOMPARE(codes, expected);
}

// Captions and flags run in parallel, in the order the scan returns the catalogues: the first flag
// belongs to the first caption.
void TestLanguages::scan_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("flags");

    // There is no de.bmp, so German falls back to yy.bmp, while English finds en.bmp.
    QTest::newRow("de with the yy picture, en with its own")
        << QStringList{"anlage.de.po", "anlage.en.po", "en.bmp", "yy.bmp"}
        << QStringList{"de - German", "en - English"} << QStringList{"yy.bmp", "en.bmp"};
    // The region is cut off before the caption is built: pt_BR gives the code pt.
    QTest::newRow("region code")
        << QStringList{"anlage.pt_BR.po", "yy.bmp"} << QStringList{"pt - Portuguese"}
        << QStringList{"yy.bmp"};
    QTest::newRow("unknown code")
        << QStringList{"anlage.xx.po", "yy.bmp"} << QStringList{"xx - Unknown"}
        << QStringList{"yy.bmp"};
    // The picture for the catalogue in sub lies in the top folder and still has to be found.
    QTest::newRow("subfolder after the top folder")
        << QStringList{"sub/anlage.fr.po", "anlage.en.po", "en.bmp", "fr.bmp"}
        << QStringList{"en - English", "fr - French"} << QStringList{"en.bmp", "fr.bmp"};
    // Left out are a different program name, a different extension and a name without a language
    // code.
    QTest::newRow("other programs' catalogues and other files left out")
        << QStringList{"andere.de.po", "anlage.de.txt", "anlage.po", "anlage.de.po", "de.bmp"}
        << QStringList{"de - German"} << QStringList{"de.bmp"};
    QTest::newRow("no picture at all")
        << QStringList{"anlage.de.po"} << QStringList{"de - German"} << QStringList{""};
}

void TestLanguages::scan()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, flags);

    QTemporaryDir dir;
    // The .bmp files get catalogue text as well, so the expected flags can be found by file name
    // but not by picture content.
    for (const QString& name : files)
        writeFile(dir.filePath(name));

    const auto found = lang::scanLanguages(dir.path(), QStringLiteral("anlage"));
    QStringList gotCaptions, gotFlags;
    for (const lang::FoundCatalogue& c : found) {
        gotCaptions << c.caption;
        // Reduced to the file name because the temporary folder differs on each run. An empty flag
        // stays empty and compares equal to the "" in the table.
        gotFlags << (c.flag.isEmpty() ? QString() : QFileInfo(c.flag).fileName());
        QVERIFY(QFileInfo(c.catalogue).isFile());
        QVERIFY(c.caption.startsWith(c.code + QStringLiteral(" - ")));
    }
    QCOMPARE(gotCaptions, captions);
    QCOMPARE(gotFlags, flags);
}

// A folder that does not exist and one without catalogues both give an empty list.
void TestLanguages::scanWithoutFlags()
{
    QTemporaryDir dir;
    QVERIFY(lang::scanLanguages(dir.filePath("missing"), "anlage").isEmpty());
    QVERIFY(lang::scanLanguages(dir.path(), "anlage").isEmpty());
}

void TestLanguages::translatorLookups()
{
    // The five entries cover the ways a text is keyed: a message named by its context, a message
    // named only by its "#:" reference, one source text under two forms, and a text with neither
    // context nor reference.
    const po::Catalogue catalogue = po::parse(
        "msgctxt \"unit1.rsusb_verbunden\"\nmsgid \"USB Verbunden\"\nmsgstr \"USB connected\"\n\n"
        "#: unit2.rstimeout\nmsgid \"Die Zeit ist abgelaufen. Verbindungsproblem.\"\n"
        "msgstr \"Time is up. Connection problem.\"\n\n"
        "msgctxt \"TForm1\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n\n"
        "msgctxt \"TForm2\"\nmsgid \"Lesen\"\nmsgstr \"Reading\"\n\n"
        "msgid \"Schließen\"\nmsgstr \"Close\"\n");
    lang::PoTranslator translator(catalogue);

    QCOMPARE(translator.messages().value("unit1.rsusb_verbunden"), QString("USB connected"));
    QCOMPARE(translator.messages().value("unit2.rstimeout"), QString("Time is up. Connection problem."));
    // The two form entries and the one without a context must not be counted as messages.
    QCOMPARE(translator.messages().size(), 2);

    QCOMPARE(translator.translate("TForm1", "Lesen"), QString("Read"));
    QCOMPARE(translator.translate("TForm2", "Lesen"), QString("Reading"));
    // No entry has the context TForm5, so the lookup falls back to the entry without a context.
    QCOMPARE(translator.translate("TForm5", "Schließen"), QString("Close"));
    // Lesen exists only under TForm1 and TForm2; a translation is not borrowed from another form.
    // The result must be null, not merely empty.
    QVERIFY(translator.translate("TForm5", "Lesen").isNull());  // Qt then keeps the source
    // A message's German text is no window text.
    QVERIFY(translator.translate("TForm1", "USB Verbunden").isNull());
    QVERIFY(!translator.isEmpty());
    QVERIFY(lang::PoTranslator(po::Catalogue{}).isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"
