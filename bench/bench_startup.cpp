// What starting costs an operator, measured from outside on whole processes, each figure
// beside its goal:
//
//   the window program to its first event-loop pass, against a bare Qt window of the same
//   widgets (same classes, same numbers, same tab pages, no logic): at most 1.25 times;
//   its resident memory then, against the bare window's: at most 1.2 times;
//   "korvax-led-cli --simulate read -o F", the whole process, against "--version": at most
//   twice, the transmitter's own answer time aside: the simulated one answers 5 ms after a
//   request, as the device takes its time to; the bench measures that time and prints the
//   whole process beside.
//
//   bench_startup [--rounds N]
//
// The runs alternate, so a busy moment of the machine falls on both sides alike; each
// figure is the median of the rounds with their spread. The window starts as the program
// does (a simulated transmitter, preferences in a temporary folder), on the platform
// QT_QPA_PLATFORM names, offscreen by default.
//
// The bench is also its own window child (--child window) and takes the census of the
// window's widgets that the bare window builds again (bench_barewindow).

#include "Figures.h"
#include "ResidentMemory.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "protocol/HidReport.h"
#include "sim/SimulatedTransmitter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <hidapi.h>

#include <cstdio>
#include <vector>

namespace {

QString sibling(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

// The Qt class each widget of the window is built on, and how many of each; a widget
// that is part of another (a spin box's line, a tab widget's bar) is not counted.
QString census(const QWidget& window)
{
    QMap<QString, int> classes;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QMetaObject* meta = widget->metaObject();
        while (meta && !QByteArray(meta->className()).startsWith('Q'))
            meta = meta->superClass();
        classes[QString::fromLatin1(meta->className())] += 1;
    }
    QStringList parts;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return parts.join(QLatin1Char(','));
}

// As the program starts: the windows, shown, then one pass of the event loop; prints
// the resident memory and the census, and ends.
int windowChild(int argc, char** argv)
{
    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    hid_init();
    int result = 0;
    {
        QApplication::setApplicationName(QStringLiteral("KORVAX-LED"));
        QApplication application(argc, argv);
        sim::SimulatedTransmitter transmitter;
        AppWindows windows(transmitter);
        windows.Form1().show();
        QTimer::singleShot(0, &application, [&windows] {
            std::printf("ready %.2f %s\n", residentMegabytes(), qPrintable(census(windows.Form1())));
            std::fflush(stdout);
            QApplication::exit(0);
        });
        result = QApplication::exec();
    }
    hid_exit();
    return result;
}

struct Started {
    double seconds = 0;
    double megabytes = 0;
    QString census;
};

// A process started now, and the time since.
struct TimedRun {
    TimedRun(const QString& program, const QStringList& arguments)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        clock.start();
        process.start(program, arguments);
    }
    [[noreturn]] void fail(const char* what)
    {
        std::fprintf(stderr, "bench: %s %s %s: %s\n", qPrintable(process.program()),
                     qPrintable(process.arguments().join(QLatin1Char(' '))), what,
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    double seconds() const { return clock.nsecsElapsed() / 1e9; }

    QProcess process;
    QElapsedTimer clock;
};

// Runs `program` until it prints its "ready" line; the time is from the start of the
// process to that line.
Started startUntilReady(const QString& program, const QStringList& arguments)
{
    TimedRun run(program, arguments);
    QByteArray output;
    while (!output.contains('\n') && run.process.waitForReadyRead(60000))
        output += run.process.readAllStandardOutput();
    Started started;
    started.seconds = run.seconds();
    run.process.waitForFinished(60000);
    const QList<QByteArray> words = output.trimmed().split(' ');
    if (words.value(0) != "ready")
        run.fail("did not start");
    started.megabytes = words.value(1).toDouble();
    started.census = QString::fromLatin1(words.value(2));
    return started;
}

// The whole process, start to end.
double wholeRun(const QString& program, const QStringList& arguments)
{
    TimedRun run(program, arguments);
    if (!run.process.waitForFinished(60000) || run.process.exitCode() != 0)
        run.fail("failed");
    return run.seconds();
}


// How long the simulated transmitter takes to answer the configuration request that
// "read" sends, measured as the command's reader sees it: the request written, then reads
// until the answer is there.
double transmitterAnswerTime()
{
    sim::SimulatedTransmitter transmitter;
    const std::unique_ptr<hid::HidDevice> device =
        transmitter.open(protocol::kTransmitterVendorId, protocol::kTransmitterProductId);
    if (!device) {
        std::fprintf(stderr, "bench: the simulated transmitter did not open\n");
        std::exit(1);
    }
    const protocol::HidReport request = protocol::readConfigRequest();
    protocol::HidReport answer{};
    QElapsedTimer clock;
    clock.start();
    device->write(request.data(), request.size());
    while (device->readTimeout(answer.data(), answer.size(), 100) == 0) {
    }
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]) == "window")
        return windowChild(argc, argv);

    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qsizetype roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = roundsAt > 0 ? arguments.value(roundsAt + 1).toInt() : 15;

    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = sibling("bench_barewindow");
    const QString cli = QStringLiteral(KORVAX_CLI_PATH);
    QTemporaryDir folder;
    const QString read = folder.filePath(QStringLiteral("read.zev"));

    // Once each to fill the file cache, and for the census the bare window copies.
    const QString widgets = startUntilReady(self, {QStringLiteral("--child"), QStringLiteral("window")}).census;
    startUntilReady(bare, {widgets});
    wholeRun(cli, {QStringLiteral("--version")});

    std::vector<double> windowTimes, bareTimes, windowMemory, bareMemory, timeRatios, memoryRatios;
    std::vector<double> readTimes, versionTimes, cliRatios, wholeRatios, answerTimes;
    for (int round = 0; round < rounds; ++round) {
        const Started window = startUntilReady(self, {QStringLiteral("--child"), QStringLiteral("window")});
        const Started plain = startUntilReady(bare, {widgets});
        windowTimes.push_back(window.seconds);
        bareTimes.push_back(plain.seconds);
        timeRatios.push_back(window.seconds / plain.seconds);
        windowMemory.push_back(window.megabytes);
        bareMemory.push_back(plain.megabytes);
        memoryRatios.push_back(window.megabytes / plain.megabytes);

        const double version = wholeRun(cli, {QStringLiteral("--version")});
        const double whole = wholeRun(cli, {QStringLiteral("--simulate"), QStringLiteral("read"),
                                            QStringLiteral("-o"), read});
        const double answer = transmitterAnswerTime();
        versionTimes.push_back(version);
        readTimes.push_back(whole);
        answerTimes.push_back(answer);
        cliRatios.push_back((whole - answer) / version);
        wholeRatios.push_back(whole / version);
    }

    std::printf("platform %s, %d rounds; the window's widgets: %s\n\n",
                qgetenv("QT_QPA_PLATFORM").constData(), rounds, qPrintable(widgets));
    printHeader();
    const Figure startRatio = figureOf(timeRatios);
    printLine(QStringLiteral("window program, start to first event-loop pass"),
             withSpread(figureOf(windowTimes), "ms", 1), QString(), "");
    printLine(QStringLiteral("  bare window of the same widgets"), withSpread(figureOf(bareTimes), "ms", 1),
              QString(), "");
    printRow(QStringLiteral("  start-up, program / bare window (per round)"),
             withSpread(startRatio, "x", 2), QStringLiteral("<= 1.25 x"), startRatio.median <= 1.25);
    const Figure memoryRatio = figureOf(memoryRatios);
    printLine(QStringLiteral("window program, resident memory after start"),
              QStringLiteral("%1 MB").arg(figureOf(windowMemory).median, 0, 'f', 1), QString(), "");
    printLine(QStringLiteral("  bare window of the same widgets"),
              QStringLiteral("%1 MB").arg(figureOf(bareMemory).median, 0, 'f', 1), QString(), "");
    printRow(QStringLiteral("  resident memory, program / bare window (per round)"),
             withSpread(memoryRatio, "x", 2), QStringLiteral("<= 1.2 x"), memoryRatio.median <= 1.2);
    const Figure cliRatio = figureOf(cliRatios);
    printLine(QStringLiteral("korvax-led-cli --simulate read -o F, whole process"),
              withSpread(figureOf(readTimes), "ms", 1), QString(), "");
    printLine(QStringLiteral("  of which the simulated transmitter answering"),
              withSpread(figureOf(answerTimes), "ms", 1), QString(), "");
    printLine(QStringLiteral("  korvax-led-cli --version"), withSpread(figureOf(versionTimes), "ms", 1),
              QString(), "");
    printRow(QStringLiteral("  read less the answering / --version (per round)"),
             withSpread(cliRatio, "x", 2), QStringLiteral("<= 2 x"), cliRatio.median <= 2.0);
    printLine(QStringLiteral("  read / --version, whole process (per round)"),
              withSpread(figureOf(wholeRatios), "x", 2), QString(), "");
    return 0;
}
