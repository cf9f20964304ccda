// The program as a user starts it: options, the missing display, and the screenshot.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with its own configuration folder; `display` false removes every
// way to a display.
Run run(const QStringList& arguments, const QString& home, bool display = true)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVAX_PROGRAM), arguments);
    Run result;
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void versionAndHelp()
    {
        const Run version = run({QStringLiteral("--version")}, home_.path(), false);
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral("korvax-led %1\n").arg(QStringLiteral(KORVAX_VERSION)));

        const Run help = run({QStringLiteral("--help")}, home_.path(), false);
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: korvax-led [options]")));
        QVERIFY(help.out.contains(QStringLiteral("--simulate")));
        QVERIFY(help.out.contains(QStringLiteral("--screenshot <file>")));
    }

    void wrongArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")};
        QTest::newRow("stray argument") << QStringList{QStringLiteral("settings.zev")};
        QTest::newRow("screenshot without file") << QStringList{QStringLiteral("--screenshot")};
    }

    void wrongArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments, home_.path());
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.startsWith(QStringLiteral("korvax-led: ")));
        QVERIFY(result.err.contains(QStringLiteral("--help")));
    }

    void withoutDisplayItSaysSoInOneLine()
    {
        const Run result = run({QStringLiteral("--simulate")}, home_.path(), false);
        QCOMPARE(result.exitCode, 1);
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
        QCOMPARE(picture.width(), 543);

        const Run unwritable = run({QStringLiteral("--simulate"), QStringLiteral("--screenshot"),
                                    home_.filePath(QStringLiteral("missing/folder/main.png"))},
                                   home_.path());
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY(unwritable.err.contains(QStringLiteral("cannot write the screenshot")));
    }

private:
    QTemporaryDir home_;
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
