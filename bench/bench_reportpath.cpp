// What the report path costs an operator: the real windows, shown, against the simulated
// transmitter, with answers asked for as polling asks for them (the polling tick's own
// request, its answer read, handed over, handled and painted). Each figure is the median
// of rounds with their spread, beside its goal:
//
//   one measurement answer through the shown window, process CPU   <= 125 us
//   one polling exchange, request to answer handled, wall           <= 0.3 ms
//   a request made right after an answer, time to write it          no wait for the reader
//   "Lesen" click to settings loaded and the dialog closed          median <= 2 ms, 95 % <= 4 ms
//
// and beside them the same with the communication trace on and with a full log, the memory
// over a day of polling and the CPU of polling once a second.
//
//   bench_reportpath [--rounds N] [--day ANSWERS] [--poll SECONDS] [--idle SECONDS]
//
// The simulated transmitter answers at once, its clock a second on for every request, so
// each answer carries the readings of the next second as polling would; only the two
// CPU-per-second figures take real time (--poll and --idle). Preferences go to a temporary folder, so the bench never
// touches the user's own. Offscreen unless QT_QPA_PLATFORM says otherwise.

#include "Figures.h"
#include "ResidentMemory.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "hid/CommTrace.h"
#include "protocol/HidReport.h"
#include "sim/SimulatedTransmitter.h"
#include "tools/TForm2.h"
#include "view/LogView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFullLog = 50000;
constexpr int kTimeoutMs = 120000;
constexpr int kPerRound = 50;  // exchanges per round

// --- measuring ----------------------------------------------------------------------

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The part of it spent in the kernel: thread wake-ups, the display connection, files.
double processKernelSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_stime);
}

// Seconds a thread of this process has run, from the scheduler's own account.
double threadCpuSeconds(const QString& tid)
{
    QFile file(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(0).toDouble() / 1e9;
}

// The reader thread, found by the name Qt gives it.
QString readerThreadId()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().contains("TUsbHid"))
            return tid;
    }
    return {};
}

QString percentOfACore(double share) { return QStringLiteral("%1 % of a core").arg(share * 100, 0, 'f', 3); }

// --- the windows --------------------------------------------------------------------

// What one round of polling exchanges gave, per exchange.
struct Exchanges {
    double cpu = 0;      // process CPU, with the paint that follows
    double wall = 0;     // request to answer handled
    double request = 0;  // the request's own call, made right after the last answer
    double paint = 0;    // CPU of the paint that follows the answer
    double kernel = 0;   // of the process CPU, the kernel's
};

class Bench {
public:
    Bench() : windows_(transmitter_)
    {
        form().setAutoGetActive(false);
        // Connected after the window's own handler, so it runs once that has returned.
        QObject::connect(form().EasyHID1, &hid::TEasyHID::OnRecvText, &counter_, [this] {
            ++answers_;
            if (loop_)
                loop_->quit();
        });
        form().show();
        waitUntil([this] { return form().EasyHID1->IsConnected(); });
        transmitter_.setAnswerDelay(0);
    }

    TForm1& form() { return windows_.Form1(); }
    sim::SimulatedTransmitter& transmitter() { return transmitter_; }

    // Runs the event loop until done() holds; gives up loudly after two minutes.
    void waitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer waited;
        waited.start();
        QTimer tick;
        tick.start(50);
        while (!done()) {
            if (waited.elapsed() > kTimeoutMs) {
                std::fprintf(stderr, "bench: gave up waiting\n");
                std::exit(1);
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    void run(int milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    void click(const char* name) { form().findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

    int logLines() { return form().findChild<LogView*>(QStringLiteral("Memo_Log"))->lineCount(); }

    // `count` polling exchanges one after the other, each asked for by the polling tick's
    // own call as soon as the last answer was handled and painted, as an operator's
    // window would if the timer fired then.
    Exchanges poll(int count)
    {
        Exchanges sum;
        QTimer giveUp;  // one timer for all: a timer each would live on for two minutes
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            std::fprintf(stderr, "bench: no answer\n");
            std::exit(1);
        });
        for (int i = 0; i < count; ++i) {
            const qint64 target = answers_ + 1;
            // What a second of polling brings: readings that move, texts that change.
            transmitter_.advanceClock(1.0);
            const double cpu0 = processCpuSeconds();
            const double kernel0 = processKernelSeconds();
            QElapsedTimer wall;
            wall.start();
            form().GetTimerTimer();
            sum.request += wall.nsecsElapsed() / 1e9;
            if (answers_ < target) {
                QEventLoop loop;
                loop_ = &loop;
                giveUp.start(kTimeoutMs);
                loop.exec();
                giveUp.stop();
                loop_ = nullptr;
            }
            sum.wall += wall.nsecsElapsed() / 1e9;
            const double paint0 = processCpuSeconds();
            QCoreApplication::processEvents();  // the paint the answer asked for
            const double cpu1 = processCpuSeconds();
            sum.paint += cpu1 - paint0;
            sum.cpu += cpu1 - cpu0;
            sum.kernel += processKernelSeconds() - kernel0;
        }
        return {sum.cpu / count, sum.wall / count, sum.request / count, sum.paint / count,
                sum.kernel / count};
    }

    // Rounds of polling exchanges, each figure taken per round.
    struct Rounds {
        Figure cpu, wall, request, paint;
        double kernelShare = 0;  // of the CPU of all rounds; the kernel counts in ticks
    };
    Rounds pollRounds(int rounds)
    {
        poll(kPerRound);  // warm-up
        std::vector<double> cpu, wall, request, paint;
        double cpuSum = 0;
        double kernelSum = 0;
        for (int r = 0; r < rounds; ++r) {
            const Exchanges e = poll(kPerRound);
            cpu.push_back(e.cpu);
            wall.push_back(e.wall);
            request.push_back(e.request);
            paint.push_back(e.paint);
            cpuSum += e.cpu;
            kernelSum += e.kernel;
        }
        return {figureOf(cpu), figureOf(wall), figureOf(request), figureOf(paint),
                cpuSum > 0 ? kernelSum / cpuSum : 0};
    }

    // "Lesen" from the click until the configuration is loaded and the dialog closed.
    Figure readRoundTrips(int count)
    {
        std::vector<double> times;
        TForm2& dialog = windows_.Form2();
        for (int i = 0; i < count; ++i) {
            QElapsedTimer timer;
            timer.start();
            click("BtnLesen");
            waitUntil([&] { return dialog.isHidden(); });
            times.push_back(timer.nsecsElapsed() / 1e9);
            form().setAutoGetActive(false);
            run(20);
        }
        return figureOf(times);
    }

private:
    sim::SimulatedTransmitter transmitter_;
    AppWindows windows_;
    QObject counter_;
    qint64 answers_ = 0;
    QEventLoop* loop_ = nullptr;
};

// What record() costs a thread, per report.
double tracedLine(const QString& path, int count)
{
    QString error;
    const auto trace = hid::CommTrace::open(path, &error);
    if (!trace)
        return 0;
    const protocol::HidReport report = protocol::measurementRequest();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        trace->record(hid::CommTrace::Direction::Received, report.data(), qsizetype(report.size()));
    return timer.nsecsElapsed() / 1e9 / count;
}

int argument(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

QString kernelShare(const Bench::Rounds& r)
{
    return QStringLiteral("%1 % (all rounds)").arg(r.kernelShare * 100, 0, 'f', 0);
}

void printPolling(const QString& when, const Bench::Rounds& r)
{
    printRow(QStringLiteral("one measurement answer through the shown window, CPU") + when,
             withSpread(r.cpu, "us", 1), QStringLiteral("<= 125 us"), r.cpu.median <= 125e-6);
    printLine(QStringLiteral("  of which the paint that shows it") + when, withSpread(r.paint, "us", 1),
              QString(), "");
    printLine(QStringLiteral("  of which in the kernel") + when, kernelShare(r), QString(), "");
    printRow(QStringLiteral("one polling exchange, request to answer handled") + when,
             withSpread(r.wall, "ms", 3), QStringLiteral("<= 0.3 ms"), r.wall.median <= 0.3e-3);
    printRow(QStringLiteral("  a request right after an answer, time to write") + when,
             withSpread(r.request, "ms", 3), QStringLiteral("<= 0.1 ms (no read slice)"),
             r.request.median <= 0.1e-3);
}

void printReads(const QString& when, const Figure& f)
{
    printRow(QStringLiteral("\"Lesen\" click -> loaded, median") + when, withSpread(f, "ms", 2),
             QStringLiteral("<= 2 ms"), f.median <= 2e-3);
    printRow(QStringLiteral("\"Lesen\" click -> loaded, 95th percentile") + when,
             QStringLiteral("%1 ms").arg(f.p95 * 1e3, 0, 'f', 2), QStringLiteral("<= 4 ms"),
             f.p95 <= 4e-3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int rounds = argument(arguments, QStringLiteral("--rounds"), 15);
    const int dayAnswers = argument(arguments, QStringLiteral("--day"), 86400);
    const int pollSeconds = argument(arguments, QStringLiteral("--poll"), 60);
    const int idleSeconds = argument(arguments, QStringLiteral("--idle"), 30);

    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());

    Bench bench;
    bench.run(1500);  // the start timer and the first refresh are behind us
    const double startMegabytes = residentMegabytes();

    std::printf("platform %s, %d rounds of %d exchanges\n\n", qgetenv("QT_QPA_PLATFORM").constData(),
                rounds, kPerRound);
    printHeader();
    bench.click("BtnClear");
    printPolling(QString(), bench.pollRounds(rounds));
    {
        // The reader writes the line before it hands the report over.
        QString error;
        bench.form().EasyHID1->setTrace(
            hid::CommTrace::open(home.filePath(QStringLiteral("trace.txt")), &error));
        const Bench::Rounds traced = bench.pollRounds(rounds);
        printRow(QStringLiteral("  the same, communication trace on, CPU"), withSpread(traced.cpu, "us", 1),
                 QStringLiteral("<= 125 us"), traced.cpu.median <= 125e-6);
        printLine(QStringLiteral("    of which in the kernel"), kernelShare(traced), QString(), "");
        bench.form().EasyHID1->setTrace(nullptr);
        printLine(QStringLiteral("  one traced line alone (time, hex, write, flush)"),
                  QStringLiteral("%1 us").arg(tracedLine(home.filePath(QStringLiteral("lines.txt")), 20000) * 1e6, 0, 'f', 1),
                  QString(), "");
    }
    bench.readRoundTrips(2);  // warm-up: the dialog's first showing
    bench.click("BtnClear");
    printReads(QString(), bench.readRoundTrips(40));

    while (bench.logLines() < kFullLog)
        bench.poll(500);
    printPolling(QStringLiteral(", log full"), bench.pollRounds(rounds));
    printReads(QStringLiteral(", log full"), bench.readRoundTrips(40));
    printLine(QStringLiteral("lines in the communication log"), QString::number(bench.logLines()),
              QStringLiteral("50000"), "");

    QElapsedTimer dayTimer;
    dayTimer.start();
    for (int done = 0; done < dayAnswers; done += 1000)
        bench.poll(1000);
    const double dayMegabytes = residentMegabytes();
    printRow(QStringLiteral("resident memory, start -> after %1 polled answers").arg(dayAnswers),
             QStringLiteral("%1 -> %2 MB (+%3)")
                 .arg(startMegabytes, 0, 'f', 1)
                 .arg(dayMegabytes, 0, 'f', 1)
                 .arg(dayMegabytes - startMegabytes, 0, 'f', 1),
             QStringLiteral("<= 10 MB above start"), dayMegabytes - startMegabytes <= 10);
    printLine(QStringLiteral("  (time taken for those answers)"),
              QStringLiteral("%1 s").arg(dayTimer.elapsed() / 1000.0, 0, 'f', 1), QString(), "");

    if (pollSeconds <= 0 || idleSeconds <= 0)
        return 0;
    const QString reader = readerThreadId();
    bench.transmitter().setAnswerDelay(5);
    bench.form().setAutoGetActive(true);
    double cpu0 = processCpuSeconds();
    double reader0 = threadCpuSeconds(reader);
    QElapsedTimer wall;
    wall.start();
    bench.run(pollSeconds * 1000);
    double elapsed = wall.nsecsElapsed() / 1e9;
    const double pollingCpu = (processCpuSeconds() - cpu0) / elapsed;
    printRow(QStringLiteral("CPU while polling once a second, log full"), percentOfACore(pollingCpu),
             QStringLiteral("<= 0.5 %"), pollingCpu <= 0.005);
    printLine(QStringLiteral("  of which the reader thread"),
              percentOfACore((threadCpuSeconds(reader) - reader0) / elapsed), QString(), "");

    bench.form().setAutoGetActive(false);
    bench.run(500);
    cpu0 = processCpuSeconds();
    reader0 = threadCpuSeconds(reader);
    wall.restart();
    bench.run(idleSeconds * 1000);
    elapsed = wall.nsecsElapsed() / 1e9;
    const double readerIdle = (threadCpuSeconds(reader) - reader0) / elapsed;
    printRow(QStringLiteral("reader thread idle (connected, nothing to read)"), percentOfACore(readerIdle),
             QStringLiteral("well below 0.5 %"), readerIdle <= 0.001);
    printLine(QStringLiteral("process idle"), percentOfACore((processCpuSeconds() - cpu0) / elapsed),
              QString(), "");
    return 0;
}
