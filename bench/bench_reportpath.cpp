// What the report path costs, with the real windows against the simulated transmitter:
// one measurement answer with a fresh and with a full communication log, and with the
// communication trace on, one traced line alone, the "Lesen" round trip at both fills, the memory over a simulated day of polling and the CPU of
// polling once a second after it. Every figure is printed beside its goal.
//
//   bench_reportpath [--day ANSWERS] [--poll SECONDS] [--idle SECONDS]
//
// Answers are driven as fast as the simulated transmitter gives them, not in real time;
// only the two CPU figures take real time (--poll and --idle). Preferences go to a
// temporary folder, so the bench never touches the user's own.

#include "ResidentMemory.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "hid/CommTrace.h"
#include "protocol/HidReport.h"
#include "sim/SimulatedTransmitter.h"
#include "sim/TransmitterModel.h"
#include "tools/TForm2.h"

#if __has_include("view/LogView.h")
#include "view/LogView.h"
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFullLog = 50000;
constexpr int kTimeoutMs = 120000;

// --- measuring ----------------------------------------------------------------------

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Nanoseconds a thread of this process has run, from the scheduler's own account.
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

void row(const char* measure, const QString& figure, const char* goal)
{
    std::printf("| %-58s | %-30s | %-22s |\n", measure, qPrintable(figure), goal);
    std::fflush(stdout);
}

QString micro(double secondsValue) { return QStringLiteral("%1 us").arg(secondsValue * 1e6, 0, 'f', 1); }
QString milli(double secondsValue) { return QStringLiteral("%1 ms").arg(secondsValue * 1e3, 0, 'f', 2); }

// Median, 90th percentile and maximum.
QString spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, static_cast<size_t>(share * double(values.size())))];
    };
    return milli(at(0.5)) + " / " + milli(at(0.9)) + " / " + milli(values.back());
}

// --- the windows --------------------------------------------------------------------

class Bench {
public:
    Bench() : windows_(transmitter_)
    {
        form().setAutoGetActive(false);
        clock_.start();
        QObject::connect(form().EasyHID1, &hid::TEasyHID::OnRecvData, &counter_,
                         [this](const unsigned char*, qint64) {
                             ++reports_;
                             lastReportNs_ = clock_.nsecsElapsed();
                             if (reports_ == markedReport_)
                                 markedReportNs_ = lastReportNs_;
                         },
                         Qt::DirectConnection);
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

    int logLines()
    {
        QWidget* memo = form().findChild<QWidget*>(QStringLiteral("Memo_Log"));
#if __has_include("view/LogView.h")
        if (auto* view = qobject_cast<LogView*>(memo))
            return view->lineCount();
#endif
        if (auto* edit = qobject_cast<QPlainTextEdit*>(memo))
            return edit->blockCount();
        return -1;
    }

    // A measurement answer that matches the settings shown, as the transmitter sends it.
    QByteArray measurementAnswer()
    {
        sim::TransmitterModel model;
        model.setStoredConfig(transmitter_.storedConfig());
        const protocol::HidReport answer = model.measurementAnswer(1.0);
        return QByteArray(reinterpret_cast<const char*>(answer.data()), 64);
    }

    // Per answer: `count` answers queued at once, each read, handed over and handled;
    // timed from the first answer handled to the last, so that how soon the reader
    // looks at the device does not count.
    double answerPath(int count)
    {
        const QByteArray answer = measurementAnswer();
        markedReport_ = reports_ + 1;
        const qint64 target = reports_ + count;
        for (int i = 0; i < count; ++i)
            transmitter_.queueInputReport(answer);
        waitUntil([&] { return reports_ >= target; });
        return (lastReportNs_ - markedReportNs_) / 1e9 / (count - 1);
    }

    // Polling as the timer does it, `count` requests at a time, answered at once.
    void poll(qint64 answers)
    {
        constexpr int kBatch = 100;
        for (qint64 done = 0; done < answers; done += kBatch) {
            const qint64 target = reports_ + kBatch;
            for (int i = 0; i < kBatch; ++i)
                click("BtnGetMesswert");
            waitUntil([&] { return reports_ >= target; });
        }
    }

    // "Lesen" from the click until the configuration is loaded and the dialog closed.
    std::vector<double> readRoundTrips(int count)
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
        return times;
    }

private:
    sim::SimulatedTransmitter transmitter_;
    AppWindows windows_;
    QObject counter_;
    QElapsedTimer clock_;
    qint64 reports_ = 0;
    qint64 lastReportNs_ = 0;
    qint64 markedReport_ = 0;
    qint64 markedReportNs_ = 0;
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

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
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

    std::printf("| %-58s | %-30s | %-22s |\n", "measure", "figure", "goal");
    std::printf("|%s|%s|%s|\n", QByteArray(60, '-').constData(), QByteArray(32, '-').constData(),
                QByteArray(24, '-').constData());

    bench.click("BtnClear");
    bench.answerPath(50);  // warm-up
    bench.click("BtnClear");
    row("one measurement answer through the window, log fresh", micro(bench.answerPath(300)),
        "<= 125 us");
    {
        // The reader writes the line before it hands the report over.
        QString error;
        bench.form().EasyHID1->setTrace(
            hid::CommTrace::open(home.filePath(QStringLiteral("trace.txt")), &error));
        bench.answerPath(50);
        bench.click("BtnClear");
        row("the same with the communication trace on", micro(bench.answerPath(300)),
            "as without");
        bench.form().EasyHID1->setTrace(nullptr);
        row("  one traced line alone (time, hex, write, flush)",
            micro(tracedLine(home.filePath(QStringLiteral("lines.txt")), 20000)), "");
    }
    bench.readRoundTrips(2);  // warm-up: the dialog's first showing
    bench.click("BtnClear");
    const std::vector<double> freshReads = bench.readRoundTrips(20);
    row("\"Lesen\" click -> loaded, log fresh (median / 90 % / max)", spread(freshReads),
        "<= 5 ms");

    while (bench.logLines() < kFullLog)
        bench.answerPath(500);
    row("one measurement answer through the window, log full", micro(bench.answerPath(300)),
        "<= 125 us");
    const std::vector<double> fullReads = bench.readRoundTrips(20);
    row("\"Lesen\" click -> loaded, log full (median / 90 % / max)", spread(fullReads),
        "<= 5 ms");
    row("lines in the communication log", QString::number(bench.logLines()), "50000");

    QElapsedTimer dayTimer;
    dayTimer.start();
    bench.poll(dayAnswers);
    const double dayMegabytes = residentMegabytes();
    row(qPrintable(QStringLiteral("resident memory after start -> after %1 polled answers").arg(dayAnswers)),
        QStringLiteral("%1 -> %2 MB (+%3)")
            .arg(startMegabytes, 0, 'f', 1)
            .arg(dayMegabytes, 0, 'f', 1)
            .arg(dayMegabytes - startMegabytes, 0, 'f', 1),
        "<= 10 MB above start");
    row("  (time taken for those answers)", QStringLiteral("%1 s").arg(dayTimer.elapsed() / 1000.0, 0, 'f', 1), "");

    const QString reader = readerThreadId();
    bench.transmitter().setAnswerDelay(5);
    bench.form().setAutoGetActive(true);
    double cpu0 = processCpuSeconds();
    double reader0 = threadCpuSeconds(reader);
    QElapsedTimer wall;
    wall.start();
    bench.run(pollSeconds * 1000);
    double elapsed = wall.nsecsElapsed() / 1e9;
    row("CPU while polling once a second, log full (process)",
        QStringLiteral("%1 % of a core").arg((processCpuSeconds() - cpu0) / elapsed * 100, 0, 'f', 3),
        "<= 0.5 %");
    row("  of which the reader thread",
        QStringLiteral("%1 % of a core").arg((threadCpuSeconds(reader) - reader0) / elapsed * 100, 0, 'f', 3),
        "");

    bench.form().setAutoGetActive(false);
    bench.run(500);
    cpu0 = processCpuSeconds();
    reader0 = threadCpuSeconds(reader);
    wall.restart();
    bench.run(idleSeconds * 1000);
    elapsed = wall.nsecsElapsed() / 1e9;
    row("reader thread idle (connected, nothing to read)",
        QStringLiteral("%1 % of a core").arg((threadCpuSeconds(reader) - reader0) / elapsed * 100, 0, 'f', 3),
        "well below 0.5 %");
    row("process idle",
        QStringLiteral("%1 % of a core").arg((processCpuSeconds() - cpu0) / elapsed * 100, 0, 'f', 3), "");
    return 0;
}
