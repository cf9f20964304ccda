// The heap under error answers that no exchange asked for: a transmitter that sends "E"
// and "C" answers for hours while no "Lesen" or "Schreiben" is open. Each one lists its
// text in the progress dialog and dumps itself into the communication log, both of which
// keep only their newest lines, so once they are full the heap must stay flat.
//
//   bench_errorheap [--answers N]      (default 60000)
//
// The answers come through the real link from the simulated transmitter, as fast as it
// gives them. Warm-up fills both lists to their bounds first; the figures are the heap
// in use (mallinfo2) and the resident memory before and after the N answers.

#include "LinkedWindows.h"
#include "ResidentMemory.h"
#include "sim/TransmitterModel.h"
#include "tools/TForm2.h"
#include "view/LogView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWaitMs = 60000;
constexpr int kBatch = 500;
constexpr double kFlatMegabytes = 1.0;

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The three error answers the window knows, in turn.
QByteArray errorAnswer(qint64 n)
{
    protocol::HidReport answer;
    switch (n % 3) {
    case 0: answer = sim::TransmitterModel::errorAnswer('E'); break;
    case 1: answer = sim::TransmitterModel::errorAnswer('C', 'R', 'C'); break;
    default: answer = sim::TransmitterModel::errorAnswer('C', 'X', 'Y'); break;
    }
    return QByteArray(reinterpret_cast<const char*>(answer.data()), int(answer.size()));
}

void sendErrors(LinkedWindows& link, qint64 count)
{
    for (qint64 sent = 0; sent < count; sent += kBatch) {
        const qint64 batch = qMin<qint64>(kBatch, count - sent);
        const qint64 before = link.reports();
        for (qint64 i = 0; i < batch; ++i)
            link.transmitter().queueInputReport(errorAnswer(sent + i));
        if (!link.waitForReports(before, batch, kWaitMs)) {
            std::fprintf(stderr, "bench_errorheap: the window stopped taking answers\n");
            std::exit(2);
        }
    }
}

void row(const char* measure, const QString& figure, const char* goal)
{
    std::printf("| %-52s | %-34s | %-26s |\n", measure, qPrintable(figure), goal);
    std::fflush(stdout);
}

QString growth(double before, double after)
{
    return QStringLiteral("%1 -> %2 MB (%3%4)")
        .arg(before, 0, 'f', 2)
        .arg(after, 0, 'f', 2)
        .arg(after >= before ? "+" : "")
        .arg(after - before, 0, 'f', 2);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--answers"));
    const qint64 answers = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toLongLong() : 60000;

    TemporaryPreferences preferences;
    LinkedWindows link;
    if (!link.waitForConnection(true, kWaitMs)) {
        std::fprintf(stderr, "bench_errorheap: the simulated transmitter did not connect\n");
        return 2;
    }
    link.transmitter().setAnswerDelay(0);
    TForm2& dialog = link.windows().Form2();
    auto* log = link.form().findChild<LogView*>(QStringLiteral("Memo_Log"));

    // Warm-up: both lists at their bounds, and every cache the first answers fill.
    qint64 warmUp = 0;
    while (warmUp < 200000
           && (dialog.Log->blockCount() < TForm2::kErrorLineLimit || log->lineCount() < LogLines::kDefaultCapacity)) {
        sendErrors(link, 1000);
        warmUp += 1000;
    }
    sendErrors(link, 5000);
    warmUp += 5000;
    link.run(200);

    const double heapBefore = heapMegabytes();
    const double residentBefore = residentMegabytes();
    const int threadsBefore = threadCount();
    QElapsedTimer timer;
    timer.start();
    sendErrors(link, answers);
    link.run(200);
    const double seconds = timer.elapsed() / 1000.0;
    const double heapAfter = heapMegabytes();
    const double residentAfter = residentMegabytes();

    std::printf("| %-52s | %-34s | %-26s |\n", "measure", "figure", "goal");
    std::printf("|%s|%s|%s|\n", QByteArray(54, '-').constData(), QByteArray(36, '-').constData(),
                QByteArray(28, '-').constData());
    row("error answers for warm-up (lists full)", QString::number(warmUp), "");
    row(qPrintable(QStringLiteral("heap in use before -> after %1 error answers").arg(answers)),
        growth(heapBefore, heapAfter), "flat: growth < 1 MB");
    row("resident memory, same span", growth(residentBefore, residentAfter), "flat: growth < 1 MB");
    row("lines in the progress dialog's error list", QString::number(dialog.Log->blockCount()),
        qPrintable(QStringLiteral("<= %1").arg(TForm2::kErrorLineLimit)));
    row("lines in the communication log", QString::number(log->lineCount()),
        qPrintable(QStringLiteral("<= %1").arg(LogLines::kDefaultCapacity)));
    row("threads before -> after", QStringLiteral("%1 -> %2").arg(threadsBefore).arg(threadCount()),
        "equal");
    row("  (time taken for those answers)", QStringLiteral("%1 s").arg(seconds, 0, 'f', 1), "");
    row("progress dialog", dialog.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
        "hidden");

    const bool flat = heapAfter - heapBefore < kFlatMegabytes && residentAfter - residentBefore < kFlatMegabytes;
    std::printf("%s\n", flat ? "flat" : "NOT FLAT");
    return flat ? 0 : 1;
}
