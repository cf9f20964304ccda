// The HID link against a scripted device: start, plug and unplug, reports, partial
// reads, writes, calls into the device one at a time, and stopping while the reader
// waits in a hand-off.

#include "ScriptedHidApi.h"
#include "UnderWine.h"
#include "hid/EasyHID.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

#include <hidapi.h>

using hid::TEasyHID;

Q_DECLARE_METATYPE(hid::TEasyHID::Pacing)

namespace {

// Records everything the link hands to the user-interface thread, in order.
class Recorder : public QObject {
public:
    explicit Recorder(TEasyHID& link) : link_(link)
    {
        connect(&link, &TEasyHID::OnShowStatus, this,
                [this](const QString& line) { events << QStringLiteral("status: ") + line; });
        connect(&link, &TEasyHID::OnConnectionEvent, this, [this](bool state) {
            events << QStringLiteral("connection: %1, IsConnected %2")
                          .arg(state ? "true" : "false", link_.IsConnected() ? "true" : "false");
        });
        connect(&link, &TEasyHID::OnRecvData, this, [this](const unsigned char* data, qint64 length) {
            reports << QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
            events << QStringLiteral("data");
        });
        connect(&link, &TEasyHID::OnRecvText, this, [this](const QByteArray& text) {
            texts << text;
            events << QStringLiteral("text");
        });
        connect(&link, &TEasyHID::OnOpenRefused, this,
                [this](const QString& node, hid::OpenRefusal refusal, const QString& detail) {
                    events << refusedEvent(node, refusal, detail);
                });
    }

    static QString refusedEvent(const QString& node, hid::OpenRefusal refusal,
                                const QString& detail = QString())
    {
        return QStringLiteral("refused: %1 %2 %3").arg(node).arg(int(refusal)).arg(detail);
    }

    bool waitFor(const QString& event, int milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return events.contains(event); }, milliseconds);
    }
    QStringList statusLines() const
    {
        QStringList lines;
        for (const QString& e : events)
            if (e.startsWith(QStringLiteral("status: ")))
                lines << e.mid(8);
        return lines;
    }
    int count(const QString& event) const { return static_cast<int>(events.count(event)); }

    QStringList events;
    QList<QByteArray> reports;
    QList<QByteArray> texts;

private:
    TEasyHID& link_;
};

const QString kConnected = QStringLiteral("connection: true, IsConnected true");
const QString kDisconnected = QStringLiteral("connection: false, IsConnected false");

QByteArray report(char first)
{
    QByteArray bytes(64, '\0');
    bytes[0] = first;
    return bytes;
}

void configure(TEasyHID& link)
{
    link.USBSettings().VID = 0xE2B7;
    link.USBSettings().PID = 9;
}

// A link and its recorder, the reader started against a scripted device.
struct StartedLink {
    explicit StartedLink(bool plugged)
    {
        if (plugged)
            api.plug();
        configure(link);
        link.StartReader();
    }
    bool connected() { return recorder.waitFor(kConnected); }

    ScriptedHidApi api;
    TEasyHID link{api};
    Recorder recorder{link};
};

}  // namespace

class TestEasyHid : public QObject {
    Q_OBJECT
private slots:
    void constructorDefaults()
    {
        ScriptedHidApi api;
        TEasyHID link(api);
        QCOMPARE(link.USBSettings().VID, quint16(1240));
        QCOMPARE(link.USBSettings().PID, quint16(63));
        QCOMPARE(link.OutputReportByteLength, qint64(64));
        QCOMPARE(TEasyHID::Version(), QStringLiteral("0.01b"));
        QVERIFY(!link.IsConnected());
        QTest::qWait(300);
        QCOMPARE(api.openCalls(), 0);  // the constructor starts nothing
    }

    void startWithoutDevice()
    {
        StartedLink t(false);
        QVERIFY(t.recorder.waitFor(kDisconnected));
        QTest::qWait(500);
        QCOMPARE(t.recorder.events,
                 QStringList({QStringLiteral("status: ReadThread wird nun gestartet"),
                              QStringLiteral("status: easy HID USB Running... away"), kDisconnected}));
        QVERIFY(t.api.openCalls() >= 1);
        QCOMPARE(t.api.lastVid, quint16(0xE2B7));
        QCOMPARE(t.api.lastPid, quint16(9));
    }

    void plugInLater()
    {
        StartedLink t(false);
        QVERIFY(t.recorder.waitFor(kDisconnected));
        t.api.plug();
        QVERIFY(t.connected());
        QCOMPARE(t.recorder.events.mid(3),
                 QStringList({QStringLiteral("status: device is open, now going to read data from it"),
                              QStringLiteral("status: Manufacturer: ZEV"),
                              QStringLiteral("status: Product: KORVAX-LED Testgerät"), kConnected}));
        QCOMPARE(QString::fromStdWString(t.link.GetProductString()),
                 QStringLiteral("KORVAX-LED Testgerät"));
    }

    // A transmitter that is listed but cannot be opened is explained once per plug, not at
    // every attempt; its going away is told too, and a replug is explained afresh.
    void refusedDeviceIsExplainedOncePerPlug()
    {
        using hid::OpenRefusal;
        ScriptedHidApi api;
        api.listRefused("/dev/hidraw3", {OpenRefusal::AccessDenied, "Permission denied"});
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        const QString denied = Recorder::refusedEvent(
            QStringLiteral("/dev/hidraw3"), OpenRefusal::AccessDenied, QStringLiteral("Permission denied"));
        QVERIFY(recorder.waitFor(denied));
        const int attempts = api.openCalls();
        QVERIFY(QTest::qWaitFor([&] { return api.openCalls() >= attempts + 3; }, 10000));
        QCOMPARE(recorder.count(denied), 1);
        QCOMPARE(api.whyNotOpenCalls(), 1);
        QVERIFY(!link.IsConnected());

        api.listRefused("", {});
        const QString gone = Recorder::refusedEvent(QStringLiteral("/dev/hidraw3"), OpenRefusal::None);
        QVERIFY(recorder.waitFor(gone));

        api.listRefused("/dev/hidraw3", {OpenRefusal::Busy, "Device or resource busy"});
        const QString busy = Recorder::refusedEvent(QStringLiteral("/dev/hidraw3"), OpenRefusal::Busy,
                                                    QStringLiteral("Device or resource busy"));
        QVERIFY(recorder.waitFor(busy));

        // Access granted (the rule applied): the next attempt connects, nothing more to tell.
        api.plug();
        QVERIFY(recorder.waitFor(kConnected));
        QCOMPARE(recorder.count(denied), 1);
        QCOMPARE(recorder.count(busy), 1);
        QCOMPARE(recorder.count(gone), 1);
    }

    // Nothing listed: the link says nothing beyond what it always says, and never asks why.
    void nothingListedAsksNoReason()
    {
        StartedLink t(false);
        QVERIFY(t.recorder.waitFor(kDisconnected));
        QVERIFY(QTest::qWaitFor([&] { return t.api.openCalls() >= 3; }, 10000));
        QCOMPARE(t.api.whyNotOpenCalls(), 0);
        for (const QString& event : t.recorder.events)
            QVERIFY2(!event.startsWith(QStringLiteral("refused")), qPrintable(event));
    }

    void reportsAreDeliveredAsDataThenText()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        QByteArray withZeros = report('C');
        withZeros[5] = 'x';
        t.api.queueRead(withZeros);
        QVERIFY(t.recorder.waitFor(QStringLiteral("text")));
        QCOMPARE(t.recorder.events.mid(t.recorder.events.indexOf(kConnected) + 1),
                 QStringList({QStringLiteral("data"), QStringLiteral("text")}));
        QCOMPARE(t.recorder.reports, QList<QByteArray>{withZeros});
        QCOMPARE(t.recorder.texts.constFirst().size(), 64);  // zero bytes included
        QCOMPARE(t.recorder.texts.constFirst(), withZeros);
    }

    // Data and text of one report arrive in one hand-off: nothing the window posts from
    // its data handler runs before the text.
    void dataAndTextOfAReportArriveInOneHandOff()
    {
        StartedLink t(true);
        QObject::connect(&t.link, &TEasyHID::OnRecvData, &t.recorder, [&t] {
            QMetaObject::invokeMethod(&t.recorder, [&t] { t.recorder.events << QStringLiteral("posted"); },
                                      Qt::QueuedConnection);
        });
        QVERIFY(t.connected());
        t.api.queueRead(report('C'));
        t.api.queueRead(report('M'));
        QVERIFY(QTest::qWaitFor([&] { return t.recorder.count(QStringLiteral("posted")) == 2; }, 5000));
        QCOMPARE(t.recorder.events.mid(t.recorder.events.indexOf(kConnected) + 1),
                 QStringList({"data", "text", "posted", "data", "text", "posted"}));
        QCOMPARE(t.recorder.texts, t.recorder.reports);
    }

    // A write from a report handler, while the reader waits for that handler: it must not
    // wait for the reader.
    void writeFromAReportHandler()
    {
        StartedLink t(true);
        const unsigned char request[64] = {0, 'B', 1, 'M'};
        qint64 written = 0;
        QObject::connect(&t.link, &TEasyHID::OnRecvData, &t.recorder, [&] { written = t.link.Write(request); });
        QVERIFY(t.connected());
        t.api.queueRead(report('C'));
        QVERIFY(t.recorder.waitFor(QStringLiteral("text")));
        QCOMPARE(written, qint64(64));
        QCOMPARE(t.api.written(), QList<QByteArray>{QByteArray(reinterpret_cast<const char*>(request), 64)});
    }

    void unplugAfterFiveReportsAndReplug()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        for (int i = 0; i < 5; ++i)
            t.api.queueRead(report('C'));
        QVERIFY(QTest::qWaitFor([&] { return t.recorder.reports.size() == 5; }, 5000));
        t.api.unplug();
        QVERIFY(t.recorder.waitFor(QStringLiteral("status: 5, -1 : Device link broken / unpluged")));
        QVERIFY(QTest::qWaitFor([&] { return !t.link.IsConnected(); }, 5000));
        QCOMPARE(t.recorder.events.constLast(), kDisconnected);
        QTRY_COMPARE(t.api.closeCount(), 1);

        t.recorder.events.clear();
        t.api.plug();
        QVERIFY(t.connected());
        t.api.queueRead(report('C'));
        // A partial read tells the count: the report after replugging made it 6.
        t.api.queueRead(QByteArray("\x43", 1));
        QVERIFY(t.recorder.waitFor(QStringLiteral("status: 6, 1 : Read not ok 43")));
        QCOMPARE(t.recorder.reports.size(), 6);
    }

    void partialReadIsLoggedAndDropped()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        t.api.queueRead(report('C'));
        t.api.queueRead(report('C'));
        t.api.queueRead(QByteArray("\x43\x01\x0A", 3));
        QVERIFY(t.recorder.waitFor(QStringLiteral("status: 2, 3 : Read not ok 43 01 0A")));
        QTest::qWait(200);
        QCOMPARE(t.recorder.reports.size(), 2);
        QVERIFY(t.link.IsConnected());
        QCOMPARE(t.recorder.count(kDisconnected), 1);  // only the reader's first notification
    }

    // Opens are paced, so a missing device is not hammered. Connected, the reader never
    // waits long inside the device, where a write would have to wait for it: an idle
    // reader looks (time-out 0) about every 100 ms, and after a write it reads in short
    // slices for the answer.
    void readerPacesOpensAndNeverWaitsLongInTheDevice()
    {
        StartedLink t(false);
        QVERIFY(QTest::qWaitFor([&] { return t.api.openCalls() >= 3; }, 5000));
        const auto opens = t.api.openTimes();
        for (qsizetype i = 1; i < opens.size(); ++i)
            QVERIFY2(opens[i] - opens[i - 1] >= std::chrono::milliseconds(200),
                     qPrintable(QStringLiteral("open %1 came early").arg(i)));

        t.api.plug();
        QVERIFY(t.connected());
        QTest::qWait(300);  // the answer window of the connection's own calls is over
        const qsizetype before = t.api.readTimeouts().size();
        QElapsedTimer idle;
        idle.start();
        QTest::qWait(600);
        const QList<int> idleReads = t.api.readTimeouts().mid(before);
        QVERIFY2(idleReads.size() <= idle.elapsed() / TEasyHID::kIdleLookMs + 2,
                 qPrintable(QStringLiteral("%1 reads in %2 ms").arg(idleReads.size()).arg(idle.elapsed())));
        QCOMPARE(idleReads, QList<int>(idleReads.size(), 0));

        const unsigned char request[64] = {0, 'B', 1, 'M'};
        QCOMPARE(t.link.Write(request), qint64(64));
        const qsizetype written = t.api.readTimeouts().size();
        QVERIFY(QTest::qWaitFor([&] { return t.api.readTimeouts().size() >= written + 3; }, 5000));
        QVERIFY(t.api.readTimeouts().mid(written).contains(TEasyHID::kReadSliceMs));
        for (int milliseconds : t.api.readTimeouts())
            QVERIFY2(milliseconds >= 0 && milliseconds <= 10, qPrintable(QString::number(milliseconds)));
    }

    // The window's link pauses before its first notification and before every open
    // attempt; one that opens at once tries at once and pauses only after a failure.
    void opensFollowThePacing_data()
    {
        QTest::addColumn<TEasyHID::Pacing>("pacing");
        QTest::newRow("paused opens") << TEasyHID::Pacing::PausedOpens;
        QTest::newRow("open at once") << TEasyHID::Pacing::OpenAtOnce;
    }
    void opensFollowThePacing()
    {
        QFETCH(TEasyHID::Pacing, pacing);
        ScriptedHidApi api;
        TEasyHID link(api);
        configure(link);
        link.setPacing(pacing);
        const auto started = std::chrono::steady_clock::now();
        link.StartReader();
        QVERIFY(QTest::qWaitFor([&] { return api.openCalls() >= 3; }, 5000));
        const auto opens = api.openTimes();
        const auto pause = std::chrono::milliseconds(TEasyHID::kOpenPauseMs);
        if (pacing == TEasyHID::Pacing::PausedOpens)
            QVERIFY(opens.front() - started >= 2 * pause);
        else  // a busy machine may start the thread late, but not by two pauses
            QVERIFY(opens.front() - started < 2 * pause);
        for (qsizetype i = 1; i < opens.size(); ++i)
            QVERIFY2(opens[i] - opens[i - 1] >= pause,
                     qPrintable(QStringLiteral("open %1 came early").arg(i)));
    }

    // After an answer the reader looks once for a report right behind it without
    // waiting in the device, so a request made right after the answer's handler goes out
    // at once, not after a slice of reading.
    void theDeviceIsFreeRightAfterAnAnswer()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        const unsigned char request[64] = {0, 'B', 1, 'M'};
        QEventLoop loop;
        qsizetype callsToAnswer = -1;
        QObject::connect(&t.link, &TEasyHID::OnRecvData, &t.link, [&] {
            // The reader waits in this hand-off, so these are the calls up to the answer.
            callsToAnswer = t.api.calls().size();
            QTimer::singleShot(0, &t.link, [&] {
                t.link.Write(request);
                loop.quit();
            });
        });
        QCOMPARE(t.link.Write(request), qint64(64));
        t.api.queueRead(report('M'));
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();  // wakes at once, as the window's event loop does
        QCOMPARE(t.api.writeCalls(), 2);
        const QList<QByteArray> calls = t.api.calls();
        QCOMPARE(calls.at(callsToAnswer - 1), "read " + QByteArray::number(TEasyHID::kReadSliceMs));
        const QList<QByteArray> behind = calls.mid(callsToAnswer);
        const qsizetype written = behind.indexOf("write");
        QVERIFY(written >= 0);
        QCOMPARE(behind.mid(0, written), QList<QByteArray>(written, "read 0"));
    }

    // The window learns of the loss before the device goes, so a write it makes in
    // between meets an open device, not a closed one.
    void unplugClosesTheDeviceOnlyAfterTheNotification()
    {
        ScriptedHidApi api;
        api.plug();
        // Declared before the link: stopping the link at the end notifies once more.
        int closedAtNotification = -1;
        TEasyHID link(api);
        configure(link);
        QObject::connect(&link, &TEasyHID::OnConnectionEvent, &link, [&](bool connected) {
            if (!connected && api.openCalls() > 0)
                closedAtNotification = api.closeCount();
        });
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        api.unplug();
        QVERIFY(QTest::qWaitFor([&] { return !link.IsConnected(); }, 5000));
        QCOMPARE(closedAtNotification, 0);
        QTRY_COMPARE(api.closeCount(), 1);
    }

    // The situation of an unplug: every call fails. Writes from this thread in a tight
    // loop while the reader reads, fails and reopens; no two calls may ever be inside the
    // device at once (the USB library frees its per-device error text on every call).
    void callsIntoTheDeviceNeverOverlap()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        t.api.failCalls(25);
        const unsigned char data[64] = {0, 'B', 1, 'M'};
        int writes = 0;
        int failedWrites = 0;
        QElapsedTimer stress;
        stress.start();
        while (stress.elapsed() < 2500) {
            ++writes;
            if (t.link.Write(data) == -1)
                ++failedWrites;
            QCoreApplication::processEvents();
        }
        QCOMPARE(t.api.overlappingCalls(), 0);
        QCOMPARE(failedWrites, writes);  // the failure reaches the caller, as hid_write gave it
        // The stress did reach every path: writes, reads, broken reads and reopening.
        QVERIFY2(t.api.writeCalls() > 100, qPrintable(QString::number(t.api.writeCalls())));
        QVERIFY(t.api.readTimeouts().size() > 50);
        QVERIFY(t.recorder.count(kConnected) >= 2);
        QVERIFY(t.recorder.statusLines().contains(QStringLiteral("0, -1 : Device link broken / unpluged")));
    }

    void failedReadWithoutUnplugReopens()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        t.api.queueFailure();
        QVERIFY(t.recorder.waitFor(QStringLiteral("status: 0, -1 : Device link broken / unpluged")));
        QTRY_COMPARE(t.recorder.count(kConnected), 2);
        QCOMPARE(t.api.closeCount(), 1);
    }

    void writeWithoutDeviceCallsNothing()
    {
        ScriptedHidApi api;
        TEasyHID link(api);
        const unsigned char data[64] = {0, 'B', 1, 'v'};
        QCOMPARE(link.Write(data), qint64(-1));
        QCOMPARE(api.writeCalls(), 0);
        QVERIFY(link.GetProductString().empty());
    }

    void writeWhileConnectedSendsOutputReportLength()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        unsigned char data[64] = {0, 'B', 1, 'v'};
        QCOMPARE(t.link.Write(data), qint64(64));
        QCOMPARE(t.api.written(),
                 QList<QByteArray>{QByteArray(reinterpret_cast<const char*>(data), 64)});
    }

    void destroyWhileConnectedAnnouncesOnce()
    {
        ScriptedHidApi api;
        api.plug();
        auto link = std::make_unique<TEasyHID>(api);
        configure(*link);
        QStringList events;
        QObject::connect(link.get(), &TEasyHID::OnConnectionEvent, link.get(),
                         [&events](bool state) { events << (state ? "true" : "false"); });
        link->StartReader();
        QVERIFY(QTest::qWaitFor([&] { return events.contains("true"); }, 5000));
        events.clear();
        link.reset();
        QCOMPARE(events, QStringList{"false"});
        QCOMPARE(api.closeCount(), 1);
    }

    // The reader is blocked in a hand-off (nobody runs the event loop); stopping must
    // serve it and return.
    void stopWhileReaderWaitsInHandOff()
    {
        StartedLink t(true);
        QTest::qSleep(400);  // no events processed: the reader waits on its first line
        QVERIFY(t.recorder.events.size() == 1);
        t.link.StopReader();
        QVERIFY(t.recorder.events.contains(QStringLiteral("status: easy HID USB Running... away")));
        QCOMPARE(t.recorder.events.constLast(), kDisconnected);
        QVERIFY(!t.link.IsConnected());
    }

    void stopWhileReportHandOffPending()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        t.api.queueRead(report('C'));
        QVERIFY(t.api.waitUntilReadsTaken(5000));
        QTest::qSleep(50);  // the reader now waits in the report's hand-off
        t.link.StopReader();
        QCOMPARE(t.recorder.events.mid(t.recorder.events.indexOf(kConnected) + 1),
                 QStringList({QStringLiteral("data"), QStringLiteral("text"), kDisconnected}));
        QCOMPARE(t.api.closeCount(), 1);
    }

    void restartStopsTheRunningReader()
    {
        StartedLink t(true);
        QVERIFY(t.connected());
        t.recorder.events.clear();
        t.link.StartReader();
        QCOMPARE(t.recorder.statusLines().mid(0, 2),
                 QStringList({QStringLiteral("ReadThread läuft schon und wird erst beendet."),
                              QStringLiteral("ReadThread wird nun gestartet")}));
        QCOMPARE(t.api.closeCount(), 1);  // the old reader closed the device when it ended
        QVERIFY(t.connected());
    }

    void realHidapiWithoutDeviceFindsNothing()
    {
        if (runsUnderWine())
            QSKIP("hid_init of hidapi's Windows backend fails under Wine 8");
        QCOMPARE(hid_init(), 0);
        {
            const std::unique_ptr<hid::HidApi> api = hid::makeHidapi();
            QVERIFY(api->open(0xE2B7, 9) == nullptr);
            QVERIFY(api->listPaths(0xE2B7, 9).empty());
#if defined(Q_OS_LINUX)
            // A node that has gone between listing and asking is nothing to explain; one
            // that cannot be opened for another reason is told in the system's words.
            QCOMPARE(api->whyNotOpen("/dev/hidraw-korvax-gone").refusal, hid::OpenRefusal::None);
            QTemporaryDir folder;
            const hid::OpenProblem problem = api->whyNotOpen(folder.path().toStdString());
            QCOMPARE(problem.refusal, hid::OpenRefusal::Other);
            QCOMPARE(QString::fromStdString(problem.detail), QStringLiteral("Is a directory"));
#endif
        }
        hid_exit();
    }
};

QTEST_GUILESS_MAIN(TestEasyHid)
#include "tst_easyhid.moc"
