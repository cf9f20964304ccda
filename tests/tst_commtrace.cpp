// The pieces under the communication trace: the hex text of its report lines, the telling
// of a failure to the thread that can act on it, and the slot the link keeps it in, which
// must never make one thread wait for another's line nor tell a failure under its lock;
// and the command line hearing of a trace that fails while it runs.

#include "CliRun.h"
#include "FullDisk.h"
#include "SampleSettings.h"
#include "VanishingFolder.h"
#include "files/FileSystem.h"
#include "hid/CommTrace.h"
#include "protocol/HexDump.h"
#include "sim/SimulatedTransmitter.h"
#include "text/MessageCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using hid::CommTrace;
using hid::TraceSlot;

namespace {

constexpr int kWaitMs = 20000;
// As the system says it.
const QString kDiskFull = files::systemText(files::CommonFailure::NoSpace);

// A trace's file, told what to do with the next write: take it, hold it until released
// (a disk that is slow to answer), or refuse it and all after (a full disk).
class SeamDevice : public QIODevice {
public:
    enum class Next { Take, Hold, Refuse };

    SeamDevice() { open(QIODevice::WriteOnly); }

    std::atomic<Next> next{Next::Take};
    std::atomic<int> refuseFrom{-1};  // refuses from this write on (counting from 0)
    QSemaphore held;      // a write is being held
    QSemaphore released;  // let the held write go on

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        if (writes_++ == refuseFrom)
            next = Next::Refuse;
        if (next == Next::Refuse) {
            setErrorString(kDiskFull);
            return -1;
        }
        if (next.exchange(Next::Take) == Next::Hold) {
            held.release();
            released.acquire();
        }
        return length;
    }

private:
    int writes_ = 0;  // under the trace's lock
};

// Every trace opened from now on goes into a SeamDevice, which `device` then points at,
// refusing from write `refuseFrom` on if told.
struct SeamTraces {
    explicit SeamTraces(SeamDevice*& device, int refuseFrom = -1)
    {
        CommTrace::deviceFor = [&device, refuseFrom](const QString&) {
            auto owned = std::make_unique<SeamDevice>();
            owned->refuseFrom = refuseFrom;
            device = owned.get();
            return owned;
        };
    }
    ~SeamTraces() { CommTrace::deviceFor = nullptr; }
};

// A trace into a SeamDevice, which `device` then points at.
std::shared_ptr<CommTrace> seamTrace(SeamDevice*& device, CommTrace::FailureSink sink = {})
{
    auto owned = std::make_unique<SeamDevice>();
    device = owned.get();
    return std::make_shared<CommTrace>(std::move(owned), std::move(sink));
}

// Runs `work` on a thread of its own; done() says whether it came back.
class Worker {
public:
    template <typename F>
    explicit Worker(F work) : thread_([this, work] { work(); done_.release(); }) {}
    ~Worker()
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool done() { return done_.tryAcquire(1, kWaitMs); }

private:
    QSemaphore done_;
    std::thread thread_;
};

const unsigned char kReport[64] = {'C', 0x39, 0, 'M'};

}  // namespace

class TestCommTrace : public QObject {
    Q_OBJECT

private slots:
    void hexBytes_data();
    void hexBytes();
    void failureIsToldLaterOnTheContextsThread_data();
    void failureIsToldLaterOnTheContextsThread();
    void slotNeverWaitsForAnotherThreadsLine();
    void sinkMayStopTheTraceFromTheSlotsOwnCall();
    void commandLineSaysOnceThatItsTraceEnded();
    void aFullDiskEndsTheTraceOnAWholeLine();
    void aVanishedFolderEndsTheTrace();
};

// The trace's folder is removed: the next line is refused and that is told once.
void TestCommTrace::aVanishedFolderEndsTheTrace()
{
#ifdef Q_OS_WIN
    QSKIP("an open file's folder cannot be removed on Windows");
#endif
    VanishingFolder folder;
    QVERIFY(folder.made());
    QString error;
    QStringList told;
    const auto trace = hid::CommTrace::open(folder.filePath(QStringLiteral("t.txt")), &error,
                                            [&](const QString& why) { told << why; });
    QVERIFY2(trace, qPrintable(error));
    trace->record(hid::CommTrace::Direction::Written, kReport, sizeof kReport);
    QVERIFY(!trace->failed());
    QVERIFY(folder.remove());
    for (int i = 0; i < 3; ++i)
        trace->record(hid::CommTrace::Direction::Received, kReport, sizeof kReport);
    QVERIFY(trace->failed());
    QCOMPARE(told, QStringList{QStringLiteral("No such file or directory")});
}

// The trace fills the disk: it ends on the last whole line and says the system's reason.
void TestCommTrace::aFullDiskEndsTheTraceOnAWholeLine()
{
    FullDisk disk;
    if (!disk.mounted())
        QSKIP("mounting a small file system needs root");
    const QString path = disk.filePath(QStringLiteral("trace.txt"));
    QString error;
    QStringList told;
    const auto trace = hid::CommTrace::open(path, &error, [&](const QString& why) { told << why; });
    QVERIFY2(trace, qPrintable(error));
    disk.fill();
    for (int i = 0; i < 100000 && !trace->failed(); ++i)
        trace->record(hid::CommTrace::Direction::Written, kReport, sizeof kReport);
    QVERIFY(trace->failed());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("space"), Qt::CaseInsensitive), qPrintable(told.first()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.endsWith('\n'));
    QVERIFY(content.split('\n').at(content.count('\n') - 1).contains(" -> M 43 39 00 4D"));
}

void TestCommTrace::hexBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("none") << QByteArray() << QByteArray();
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << QByteArray(" 00");
    QTest::newRow("digits and letters in upper case")
        << QByteArray("\x00\x42\x0A\x9F\xFF", 5) << QByteArray(" 00 42 0A 9F FF");
    QTest::newRow("high bytes are no negative numbers")
        << QByteArray("\x80\x7F\xF0", 3) << QByteArray(" 80 7F F0");
}

void TestCommTrace::hexBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(protocol::hexBytes(bytes), expected);
}

void TestCommTrace::failureIsToldLaterOnTheContextsThread_data()
{
    QTest::addColumn<bool>("onReader");
    QTest::newRow("a received report, on the reader") << true;
    // Even there it waits: the window may be in the middle of a write when the disk fills.
    QTest::newRow("a written report, on the context's own thread") << false;
}

void TestCommTrace::failureIsToldLaterOnTheContextsThread()
{
    QFETCH(bool, onReader);
    SeamDevice* device = nullptr;
    const SeamTraces seam(device);
    QObject context;
    QStringList told;
    QList<QThread*> tellingThreads;
    QString error;
    const auto trace = CommTrace::open(QStringLiteral("any"), &error, &context,
                                       [&](const QString& reason) {
                                           told << reason;
                                           tellingThreads << QThread::currentThread();
                                       });
    QVERIFY2(trace, qPrintable(error));

    device->next = SeamDevice::Next::Refuse;
    const auto writeSome = [&trace, onReader] {
        for (int i = 0; i < 3; ++i)
            trace->record(onReader ? CommTrace::Direction::Received : CommTrace::Direction::Written,
                          kReport, 64);
        trace->noteDisconnected();
    };
    if (onReader)
        std::thread(writeSome).join();
    else
        writeSome();
    QVERIFY(trace->failed());
    QCOMPARE(trace->error(), kDiskFull);
    QVERIFY(told.isEmpty());  // not inside the call that failed

    QTRY_COMPARE_WITH_TIMEOUT(told, QStringList{kDiskFull}, kWaitMs);
    QCOMPARE(tellingThreads, QList<QThread*>{context.thread()});
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);
}

void TestCommTrace::slotNeverWaitsForAnotherThreadsLine()
{
    TraceSlot slot;
    SeamDevice* device = nullptr;
    const auto trace = seamTrace(device);
    std::shared_ptr<CommTrace> seen;

    // A trace being handed to the slot, its product line held up by the disk: the reader
    // does not wait for it, and does not find it before that line is in the file.
    device->next = SeamDevice::Next::Hold;
    {
        Worker setting([&] { slot.set(trace); });
        QVERIFY(device->held.tryAcquire(1, kWaitMs));
        Worker reading([&] { seen = slot.get(); });
        const bool readWithoutWaiting = reading.done();
        device->released.release();
        QVERIFY(setting.done());
        QVERIFY(readWithoutWaiting);
        QVERIFY(!seen);
    }
    QVERIFY(slot.get() == trace);

    // The reader's line of a connection held up: a write on another thread finds the
    // trace at once.
    device->next = SeamDevice::Next::Hold;
    {
        Worker connecting([&] { slot.connected(QStringLiteral("KORVAX-LED")); });
        QVERIFY(device->held.tryAcquire(1, kWaitMs));
        Worker writing([&] { seen = slot.get(); });
        const bool foundWithoutWaiting = writing.done();
        device->released.release();
        QVERIFY(connecting.done());
        QVERIFY(foundWithoutWaiting);
        QVERIFY(seen == trace);
    }
}

void TestCommTrace::sinkMayStopTheTraceFromTheSlotsOwnCall()
{
    // Told at once, on the reader, as a sink without a context is: stopping the trace
    // from there must not wait for the very call that told it.
    auto* slot = new TraceSlot;
    QStringList told;
    SeamDevice* device = nullptr;
    slot->set(seamTrace(device, [&](const QString& reason) {
        told << reason;
        slot->set(nullptr);
    }));
    device->next = SeamDevice::Next::Refuse;
    auto* connecting = new Worker([slot] { slot->connected(QStringLiteral("KORVAX-LED")); });
    if (!connecting->done())
        QFAIL("the slot waits for itself; its thread and the slot are left as they hang");
    delete connecting;
    QCOMPARE(told, QStringList{kDiskFull});
    QVERIFY(!slot->get());
    delete slot;
}

void TestCommTrace::commandLineSaysOnceThatItsTraceEnded()
{
    // The head and the product line go in; the disk is full from the reader's
    // "connected" on.
    SeamDevice* device = nullptr;
    const SeamTraces seam(device, 2);
    sim::SimulatedTransmitter transmitter;
    transmitter.setStoredConfig(configOf(sampleSettings()));
    const CliResult result = runCli(transmitter, {"--trace", "trace.txt", "read"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.startsWith("[Prog]"));
    const QByteArray ended =
        msg::rs(msg::rsmitschnittende).arg(QStringLiteral("trace.txt"), msg::rs(msg::rsfehlerplatz)).toUtf8();
    QCOMPARE(result.err.count(ended), 1);
}

QTEST_GUILESS_MAIN(TestCommTrace)
#include "tst_commtrace.moc"
