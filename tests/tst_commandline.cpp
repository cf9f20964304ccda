// The program as a user starts it: options, Qt's own options and arguments it does not
// know, the missing display, and the screenshot.

#include "app/StartArguments.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A timeout leaves exitCode at -1 and both texts empty, and a crash gives -2. The tests expect
// only 0, 1 or 2, so neither case can pass for a proper ending.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with its own configuration folder; `display` false removes every
// way to a display.
Run run(const QStringList& arguments, const QString& home, bool display = true)
{
    // The inherited environment is kept and only what matters here is changed. Both display
    // variables go in either case, so a run never opens a window on the desktop of whoever starts
    // the tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The offscreen platform needs no display server. In the other case the variable must be
    // removed, not just left alone: a test runner that sets it to offscreen would hand the program
    // a way to start after all.
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVAX_PROGRAM), arguments);
    Run result;
    // False also comes back when the program could not be started, so a wrong program path shows
    // as -1 too. A process still running is killed when `process` goes out of scope.
    if (!process.waitForFinished(120000))
        return result;
    // exitCode() means something only after a normal exit, so a crash gets a value of its own.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    // Reading after the end loses nothing, as QProcess collects both channels while it waits.
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The lines of standard error that the program itself wrote (Qt adds its own notes).
QStringList programLines(const QString& err)
{
    // The order of the lines is kept, so callers can compare the whole list. The empty piece after
    // the last line break fails the prefix test and drops out.
    QStringList lines;
    for (const QString& line : err.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("korvax-led: ")))
            lines << line;
    return lines;
}

}  // namespace

// Lets addColumn and QFETCH carry the struct in a test table. The macro has to stand outside every
// namespace.
Q_DECLARE_METATYPE(app::StartArguments)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Both options run without a display, so they must be answered before anything needs one.
    void versionAndHelp()
    {
        const Run version = run({QStringLiteral("--version")}, home_.path(), false);
        QCOMPARE(version.exitCode, 0);
        // Compares the entire output, line break included: one extra line on standard output would
        // fail this.
        QCOMPARE(version.out, QStringLiteral("korvax-led %1\n").arg(QStringLiteral(KORVAX_VERSION)));

        const Run help = run({QStringLiteral("--help")}, home_.path(), false);
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: korvax-led [options]")));
        QVERIFY(help.out.contains(QStringLiteral("--simulate")));
        QVERIFY(help.out.contains(QStringLiteral("--screenshot <file>")));
        QVERIFY(help.out.contains(QStringLiteral("--trace <file>")));
    }

    void startArgumentsAreRead_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<app::StartArguments>("expected");
        // Builds an expected result from a default StartArguments, so a row names only the fields
        // its arguments change. The others are still compared, and must have kept their defaults.
        const auto with = [](auto change) {
            app::StartArguments a;
            change(a);
            return a;
        };
        QTest::newRow("none") << QStringList{} << app::StartArguments{};
        QTest::newRow("simulate, screenshot")
            << QStringList{"--simulate", "--screenshot", "x.png"} << with([](auto& a) {
                   a.simulate = true;
                   a.screenshot = "x.png";
               });
        // The value may also follow an equals sign. The blank belongs to the file name, as the
        // argument arrives in one piece.
        QTest::newRow("screenshot=") << QStringList{"--screenshot=a b.png"}
                                     << with([](auto& a) { a.screenshot = "a b.png"; });
        QTest::newRow("help, version") << QStringList{"-h", "--version"} << with([](auto& a) {
            a.help = true;
            a.version = true;
        });
        // A plain argument ending in .zev, in upper or lower case, becomes the configuration file
        // if it is the last plain one.
        QTest::newRow("file association") << QStringList{"C:\\Anlagen\\Halle 2.ZEV"}
                                          << with([](auto& a) { a.configFile = "C:\\Anlagen\\Halle 2.ZEV"; });
        QTest::newRow("file after options") << QStringList{"--simulate", "anlage.zev"}
                                            << with([](auto& a) {
                                                   a.simulate = true;
                                                   a.configFile = "anlage.zev";
                                               });
        QTest::newRow("unknown option, then file")
            << QStringList{"--frobnicate", "anlage.zev"} << with([](auto& a) {
                   a.unknown = QStringList{"--frobnicate"};
                   a.configFile = "anlage.zev";
               });
        // Only the last plain argument can be the file. Here that is notes.txt, which has the
        // wrong ending, so both end up in `unknown`, in their order on the command line.
        QTest::newRow("file not last") << QStringList{"anlage.zev", "notes.txt"}
                                       << with([](auto& a) {
                                              a.unknown = QStringList{"anlage.zev", "notes.txt"};
                                          });
        QTest::newRow("two files: the last is kept")
            << QStringList{"a.zev", "b.zev"} << with([](auto& a) {
                   a.unknown = QStringList{"a.zev"};
                   a.configFile = "b.zev";
               });
        // "Last" counts plain arguments only: the option behind it does not cost anlage.zev its
        // place.
        QTest::newRow("option after the file") << QStringList{"anlage.zev", "-x"}
                                               << with([](auto& a) {
                                                      a.unknown = QStringList{"-x"};
                                                      a.configFile = "anlage.zev";
                                                  });
        // Short options match as a whole and are not searched letter by letter; otherwise the v in
        // "-reverse" would ask for the version.
        QTest::newRow("a word with a v is no -v")
            << QStringList{"-reverse"} << with([](auto& a) { a.unknown = QStringList{"-reverse"}; });
        QTest::newRow("a dash alone") << QStringList{"-"}
                                      << with([](auto& a) { a.unknown = QStringList{"-"}; });
        // Behind "--" a leading dash means nothing: "--simulate" is a stray word and leaves
        // `simulate` false, while "-x.zev" is the last plain argument and so the file.
        QTest::newRow("after --, options are plain")
            << QStringList{"--", "--simulate", "-x.zev"} << with([](auto& a) {
                   a.unknown = QStringList{"--simulate"};
                   a.configFile = "-x.zev";
               });
        QTest::newRow("resource folders") << QStringList{"--resource-folders"}
                                          << with([](auto& a) { a.resourceFolders = true; });
        // The parser reports the mistake as text and leaves `screenshot` empty; ending the program
        // is up to its caller.
        QTest::newRow("screenshot without file")
            << QStringList{"--screenshot"}
            << with([](auto& a) { a.usageError = "Missing value after '--screenshot'."; });
        // The trace takes support.txt as its value, so that word is neither unknown nor a
        // candidate for the file.
        QTest::newRow("trace, then a file") << QStringList{"--trace", "support.txt", "anlage.zev"}
                                            << with([](auto& a) {
                                                   a.trace = "support.txt";
                                                   a.configFile = "anlage.zev";
                                               });
        QTest::newRow("trace=") << QStringList{"--trace=a b.txt", "--simulate"}
                                << with([](auto& a) {
                                       a.trace = "a b.txt";
                                       a.simulate = true;
                                   });
        QTest::newRow("trace without file")
            << QStringList{"--simulate", "--trace"}
            << with([](auto& a) {
                   a.simulate = true;
                   a.usageError = "Missing value after '--trace'.";
               });
        // An empty value counts as a missing one, and reading goes on after the error: the
        // "--simulate" behind it is still recorded.
        QTest::newRow("trace= without file")
            << QStringList{"--trace=", "--simulate"}
            << with([](auto& a) {
                   a.simulate = true;
                   a.usageError = "Missing value after '--trace'.";
               });
        QTest::newRow("screenshot, an empty file name")
            << QStringList{"--screenshot", ""}
            << with([](auto& a) { a.usageError = "Missing value after '--screenshot'."; });
    }

    // Calls the parser directly, without starting a process. The program name goes in front
    // because the parser expects the full argument list, and it must not turn up in `unknown`.
    void startArgumentsAreRead()
    {
        QFETCH(QStringList, arguments);
        QFETCH(app::StartArguments, expected);
        const app::StartArguments read =
            app::parseStartArguments(QStringList{"korvax-led"} + arguments);
        // Compared field by field, so a failure names the field. A field added to StartArguments
        // goes unchecked until it gets a line here.
        QCOMPARE(read.help, expected.help);
        QCOMPARE(read.version, expected.version);
        QCOMPARE(read.simulate, expected.simulate);
        QCOMPARE(read.resourceFolders, expected.resourceFolders);
        QCOMPARE(read.screenshot, expected.screenshot);
        QCOMPARE(read.trace, expected.trace);
        QCOMPARE(read.configFile, expected.configFile);
        QCOMPARE(read.unknown, expected.unknown);
        QCOMPARE(read.usageError, expected.usageError);
    }

    // `named` holds the complaints expected on standard error, in order; an empty list means that
    // the program must say nothing.
    void startArgumentsNeverKeepTheWindowAway_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("-style fusion") << QStringList{"-style", "fusion"} << QStringList{};
        // The parser alone lists "-reverse" as unknown, as the table above shows. The running
        // program must not complain, because Qt takes this option for itself.
        QTest::newRow("-reverse") << QStringList{"-reverse"} << QStringList{};
        QTest::newRow("file association") << QStringList{"anlage.zev"} << QStringList{};
        QTest::newRow("Qt options and a file")
            << QStringList{"-reverse", "-style", "fusion", "anlage.zev"} << QStringList{};
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"}
            << QStringList{"korvax-led: Unbekanntes Startargument wird ignoriert: --frobnicate"};
        // The Qt pair in the middle vanishes together with its value, so "fusion" is not named as
        // a stray word. The file at the end is accepted silently.
        QTest::newRow("stray arguments, one line each")
            << QStringList{"notes.txt", "-style", "fusion", "-x", "anlage.zev"}
            << QStringList{"korvax-led: Unbekanntes Startargument wird ignoriert: notes.txt",
                           "korvax-led: Unbekanntes Startargument wird ignoriert: -x"};
    }

    // The screenshot shows that the window came up and the program ended on its own.
    void startArgumentsNeverKeepTheWindowAway()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, named);
        const QString file = home_.filePath(QStringLiteral("args.png"));
        // All rows write to the same name. Without the removal, a picture left by the row before
        // would hide that this run made none.
        QFile::remove(file);
        // The row's arguments come last, so a file at their end is still the last plain argument
        // of the whole command line.
        const Run result =
            run(QStringList{"--simulate", "--screenshot", file} + arguments, home_.path());
        QCOMPARE(result.exitCode, 0);
        // QImage is null for a missing file as well as for an unreadable one, so this checks both.
        QVERIFY(!QImage(file).isNull());
        QCOMPARE(programLines(result.err), named);
    }

    void screenshotWithoutFileIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("alone") << QStringList{"--screenshot"};
        // Qt's options stand in front, so "--screenshot" is still the last argument and has
        // nothing to take as its value.
        QTest::newRow("after Qt options") << QStringList{"-style", "fusion", "--screenshot"};
    }

    void screenshotWithoutFileIsRefused()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments, home_.path());
        // A usage error ends with 2, apart from the 1 for a missing display or a screenshot that
        // cannot be written.
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(programLines(result.err),
                 QStringList{"korvax-led: Missing value after '--screenshot'."});
        // Looks at the whole text, as the pointer to the help is on a line without the program's
        // prefix; the comparison above allows just one line with it.
        QVERIFY(result.err.contains(QStringLiteral("--help")));
    }

    void withoutDisplayItSaysSoInOneLine()
    {
#ifdef Q_OS_WIN
        QSKIP("a Windows desktop always has a display");
#endif
        // Left to itself, Qt aborts when it finds no display, which run() would report as -2. The
        // program has to notice first and leave with 1.
        const Run result = run({QStringLiteral("--simulate")}, home_.path(), false);
        QCOMPARE(result.exitCode, 1);
        // Counts line breaks in the raw text, not in programLines(), so notes from Qt would fail
        // the test as well.
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        QVERIFY(result.err.startsWith(QStringLiteral("korvax-led: no display found")));
    }

    void screenshotOfTheSimulatedTransmitter()
    {
        const QString file = home_.filePath(QStringLiteral("main.png"));
        const Run result =
            run({QStringLiteral("--simulate"), QStringLiteral("--screenshot"), file}, home_.path());
        QCOMPARE(result.exitCode, 0);
        const QImage picture(file);
        QVERIFY(!picture.isNull());
        // 543 pixels or wider, as the fonts need (the main window tests look closer).
        QVERIFY(picture.width() >= 543);

        // The folders in this path do not exist, and the program is expected to report that
        // instead of creating them.
        const Run unwritable = run({QStringLiteral("--simulate"), QStringLiteral("--screenshot"),
                                    home_.filePath(QStringLiteral("missing/folder/main.png"))},
                                   home_.path());
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY(unwritable.err.contains(QStringLiteral("cannot write the screenshot")));
    }

    // The trace option at work, and a trace file that cannot be written keeping nothing
    // from coming up (the window tests look at the lines).
    void traceOption()
    {
        const QString picture = home_.filePath(QStringLiteral("trace.png"));
        const QString trace = home_.filePath(QStringLiteral("trace.txt"));
        const Run result = run({QStringLiteral("--simulate"), QStringLiteral("--trace"), trace,
                                QStringLiteral("--screenshot"), picture},
                               home_.path());
        QCOMPARE(result.exitCode, 0);
        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the beginning of the head line is compared, which leaves the rest of it free to
        // change.
        QVERIFY(file.readLine().startsWith("# KORVAX-LED communication trace"));

        // Removed so that the check at the end sees a picture from the second run, not the one
        // from the first.
        QFile::remove(picture);
        // The first run has made `trace` an ordinary file, so no path can lie below it. This fails
        // for root too, where withdrawn write permission would not help. The order of the two runs
        // matters for that.
        const Run unwritable =
            run({QStringLiteral("--simulate"), QStringLiteral("--trace"), trace + "/trace.txt",
                 QStringLiteral("--screenshot"), picture},
                home_.path());
        // A trace that cannot be written still ends with 0, unlike a screenshot that cannot be
        // written, which gives 1.
        QCOMPARE(unwritable.exitCode, 0);
        QVERIFY(!QImage(picture).isNull());
    }

private:
    // Home folder of every program started here and place of the pictures and traces. All tests
    // share it, so what one run leaves there is still present for the next; it is deleted with the
    // test object.
    QTemporaryDir home_;
};

// No GUI application is needed in this process: the windows live in the started program, and
// QImage loads files without one.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
