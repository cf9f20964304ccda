// The HID link against a scripted device: start, plug and unplug, reports, partial
// reads, writes, calls into the device one at a time, and stopping while the reader
// waits in a hand-off.

#include "ScriptedHidApi.h"
#include "hid/EasyHID.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

#include <hidapi.h>

using hid::TEasyHID;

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
        ScriptedHidApi api;
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kDisconnected));
        QTest::qWait(500);
        QCOMPARE(recorder.events,
                 QStringList({QStringLiteral("status: ReadThread wird nun gestartet"),
                              QStringLiteral("status: easy HID USB Running... away"), kDisconnected}));
        QVERIFY(api.openCalls() >= 1);
        QCOMPARE(api.lastVid, quint16(0xE2B7));
        QCOMPARE(api.lastPid, quint16(9));
    }

    void plugInLater()
    {
        ScriptedHidApi api;
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kDisconnected));
        api.plug();
        QVERIFY(recorder.waitFor(kConnected));
        QCOMPARE(recorder.events.mid(3),
                 QStringList({QStringLiteral("status: device is open, now going to read data from it"),
                              QStringLiteral("status: Manufacturer: ZEV"),
                              QStringLiteral("status: Product: KORVAX-LED Testgerät"), kConnected}));
        QCOMPARE(QString::fromStdWString(link.GetProductString()),
                 QStringLiteral("KORVAX-LED Testgerät"));
    }

    void reportsAreDeliveredAsDataThenText()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        QByteArray withZeros = report('C');
        withZeros[5] = 'x';
        api.queueRead(withZeros);
        QVERIFY(recorder.waitFor(QStringLiteral("text")));
        QCOMPARE(recorder.events.mid(recorder.events.indexOf(kConnected) + 1),
                 QStringList({QStringLiteral("data"), QStringLiteral("text")}));
        QCOMPARE(recorder.reports, QList<QByteArray>{withZeros});
        QCOMPARE(recorder.texts.constFirst().size(), 64);  // zero bytes included
        QCOMPARE(recorder.texts.constFirst(), withZeros);
    }

    // Data and text of one report arrive in one hand-off: nothing the window posts from
    // its data handler runs before the text.
    void dataAndTextOfAReportArriveInOneHandOff()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        QObject::connect(&link, &TEasyHID::OnRecvData, &recorder, [&recorder] {
            QMetaObject::invokeMethod(&recorder, [&recorder] { recorder.events << QStringLiteral("posted"); },
                                      Qt::QueuedConnection);
        });
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        api.queueRead(report('C'));
        api.queueRead(report('M'));
        QVERIFY(QTest::qWaitFor([&] { return recorder.count(QStringLiteral("posted")) == 2; }, 5000));
        QCOMPARE(recorder.events.mid(recorder.events.indexOf(kConnected) + 1),
                 QStringList({"data", "text", "posted", "data", "text", "posted"}));
        QCOMPARE(recorder.texts, recorder.reports);
    }

    // A write from a report handler, while the reader waits for that handler: it must not
    // wait for the reader.
    void writeFromAReportHandler()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        const unsigned char request[64] = {0, 'B', 1, 'M'};
        qint64 written = 0;
        QObject::connect(&link, &TEasyHID::OnRecvData, &recorder, [&] { written = link.Write(request); });
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        api.queueRead(report('C'));
        QVERIFY(recorder.waitFor(QStringLiteral("text")));
        QCOMPARE(written, qint64(64));
        QCOMPARE(api.written(), QList<QByteArray>{QByteArray(reinterpret_cast<const char*>(request), 64)});
    }

    void unplugAfterFiveReportsAndReplug()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        for (int i = 0; i < 5; ++i)
            api.queueRead(report('C'));
        QVERIFY(QTest::qWaitFor([&] { return recorder.reports.size() == 5; }, 5000));
        api.unplug();
        QVERIFY(recorder.waitFor(QStringLiteral("status: 5, -1 : Device link broken / unpluged")));
        QVERIFY(QTest::qWaitFor([&] { return !link.IsConnected(); }, 5000));
        QCOMPARE(recorder.events.constLast(), kDisconnected);
        QTRY_COMPARE(api.closeCount(), 1);

        recorder.events.clear();
        api.plug();
        QVERIFY(recorder.waitFor(kConnected));
        api.queueRead(report('C'));
        // A partial read tells the count: the report after replugging made it 6.
        api.queueRead(QByteArray("\x43", 1));
        QVERIFY(recorder.waitFor(QStringLiteral("status: 6, 1 : Read not ok 43")));
        QCOMPARE(recorder.reports.size(), 6);
    }

    void partialReadIsLoggedAndDropped()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        api.queueRead(report('C'));
        api.queueRead(report('C'));
        api.queueRead(QByteArray("\x43\x01\x0A", 3));
        QVERIFY(recorder.waitFor(QStringLiteral("status: 2, 3 : Read not ok 43 01 0A")));
        QTest::qWait(200);
        QCOMPARE(recorder.reports.size(), 2);
        QVERIFY(link.IsConnected());
        QCOMPARE(recorder.count(kDisconnected), 1);  // only the reader's first notification
    }

    // Opens are paced (a missing device is not hammered); reads come in short slices,
    // never blocking for long (a write waits for the slice under way) and never
    // non-blocking (an idle reader would spin).
    void readerPacesOpensAndReadsInShortSlices()
    {
        ScriptedHidApi api;
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(QTest::qWaitFor([&] { return api.openCalls() >= 3; }, 5000));
        const auto opens = api.openTimes();
        for (qsizetype i = 1; i < opens.size(); ++i)
            QVERIFY2(opens[i] - opens[i - 1] >= std::chrono::milliseconds(200),
                     qPrintable(QStringLiteral("open %1 came early").arg(i)));

        api.plug();
        QVERIFY(recorder.waitFor(kConnected));
        QVERIFY(QTest::qWaitFor([&] { return api.readTimeouts().size() >= 10; }, 5000));
        for (int milliseconds : api.readTimeouts())
            QVERIFY2(milliseconds >= 1 && milliseconds <= 10, qPrintable(QString::number(milliseconds)));
    }

    // The window learns of the loss before the device goes, so a write it makes in
    // between meets an open device, not a closed one.
    void unplugClosesTheDeviceOnlyAfterTheNotification()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        int closedAtNotification = -1;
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
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        api.failCalls(25);
        const unsigned char data[64] = {0, 'B', 1, 'M'};
        int writes = 0;
        int failedWrites = 0;
        QElapsedTimer stress;
        stress.start();
        while (stress.elapsed() < 2500) {
            ++writes;
            if (link.Write(data) == -1)
                ++failedWrites;
            QCoreApplication::processEvents();
        }
        QCOMPARE(api.overlappingCalls(), 0);
        QCOMPARE(failedWrites, writes);  // the failure reaches the caller, as hid_write gave it
        // The stress did reach every path: writes, reads, broken reads and reopening.
        QVERIFY2(api.writeCalls() > 100, qPrintable(QString::number(api.writeCalls())));
        QVERIFY(api.readTimeouts().size() > 50);
        QVERIFY(recorder.count(kConnected) >= 2);
        QVERIFY(recorder.statusLines().contains(QStringLiteral("0, -1 : Device link broken / unpluged")));
    }

    void failedReadWithoutUnplugReopens()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        api.queueFailure();
        QVERIFY(recorder.waitFor(QStringLiteral("status: 0, -1 : Device link broken / unpluged")));
        QTRY_COMPARE(recorder.count(kConnected), 2);
        QCOMPARE(api.closeCount(), 1);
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
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        unsigned char data[64] = {0, 'B', 1, 'v'};
        QCOMPARE(link.Write(data), qint64(64));
        QCOMPARE(api.written(),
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
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QTest::qSleep(400);  // no events processed: the reader waits on its first line
        QVERIFY(recorder.events.size() == 1);
        link.StopReader();
        QVERIFY(recorder.events.contains(QStringLiteral("status: easy HID USB Running... away")));
        QCOMPARE(recorder.events.constLast(), kDisconnected);
        QVERIFY(!link.IsConnected());
    }

    void stopWhileReportHandOffPending()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        api.queueRead(report('C'));
        QVERIFY(api.waitUntilReadsTaken(5000));
        QTest::qSleep(50);  // the reader now waits in the report's hand-off
        link.StopReader();
        QCOMPARE(recorder.events.mid(recorder.events.indexOf(kConnected) + 1),
                 QStringList({QStringLiteral("data"), QStringLiteral("text"), kDisconnected}));
        QCOMPARE(api.closeCount(), 1);
    }

    void restartStopsTheRunningReader()
    {
        ScriptedHidApi api;
        api.plug();
        TEasyHID link(api);
        configure(link);
        Recorder recorder(link);
        link.StartReader();
        QVERIFY(recorder.waitFor(kConnected));
        recorder.events.clear();
        link.StartReader();
        QCOMPARE(recorder.statusLines().mid(0, 2),
                 QStringList({QStringLiteral("ReadThread läuft schon und wird erst beendet."),
                              QStringLiteral("ReadThread wird nun gestartet")}));
        QCOMPARE(api.closeCount(), 1);  // the old reader closed the device when it ended
        QVERIFY(recorder.waitFor(kConnected));
    }

    void realHidapiWithoutDeviceFindsNothing()
    {
        QCOMPARE(hid_init(), 0);
        {
            const std::unique_ptr<hid::HidApi> api = hid::makeHidapi();
            QVERIFY(api->open(0xE2B7, 9) == nullptr);
        }
        hid_exit();
    }
};

QTEST_GUILESS_MAIN(TestEasyHid)
#include "tst_easyhid.moc"
