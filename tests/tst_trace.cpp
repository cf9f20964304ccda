// The communication trace: its lines and its file, the link that feeds it, and the trace
// of a whole session through the real windows against the simulated transmitter.

#include "ConfigFileHelpers.h"
#include "FrameBytes.h"
#include "MenuClick.h"
#include "ScriptedHidApi.h"
#include "SimulatedWindows.h"
#include "TestHome.h"
#include "TraceFile.h"
#include "app/AppWindows.h"
#include "app/Preferences.h"
#include "app/StartArguments.h"
#include "app/TForm1.h"
#include "app/TraceActions.h"
#include "files/FileSystem.h"
#include "hid/CommTrace.h"
#include "hid/EasyHID.h"
#include "protocol/HidReport.h"
#include "sim/SimulatedTransmitter.h"
#include "text/MessageCatalogue.h"
#include "text/ProgramVersion.h"
#include "tools/TForm2.h"
#include "view/LogView.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <thread>

using configfiletest::fileContent;
using frametest::asBytes;
using hid::CommTrace;
using tracetest::Entry;
using tracetest::kHeadTitle;
using tracetest::readTrace;
using tracetest::TraceFile;

namespace {

// A device that takes `capacity` bytes and then refuses every write, as a full disk does.
class FillingDevice : public QIODevice {
public:
    // The capacity counts all bytes over the device's life, so it holds the head of the trace as
    // well as its lines.
    explicit FillingDevice(qint64 capacity) : capacity_(capacity) {}
    QByteArray taken;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        // A write that does not fit is refused whole, with nothing taken from it; one that fills
        // the capacity exactly still succeeds.
        if (taken.size() + length > capacity_) {
            // Carries the system's own text for a full disk, which the tests then expect to see as
            // the reason for the failure.
            setErrorString(files::systemText(files::CommonFailure::NoSpace));
            return -1;
        }
        taken.append(data, length);
        return length;
    }

private:
    qint64 capacity_;
};

// Makes every trace opened from now on fail once it holds `capacity` bytes.
struct FillingTraces {
    // Replaces the hook through which a trace gets its device, so the path given at opening no
    // longer matters. The hook is static, so this object has to exist before the trace is opened.
    explicit FillingTraces(qint64 capacity)
    {
        CommTrace::deviceFor = [capacity](const QString&) {
            return std::make_unique<FillingDevice>(capacity);
        };
    }
    // Puts the hook back on every way out of a test, as a failing check returns early; later tests
    // then write real files again.
    ~FillingTraces() { CommTrace::deviceFor = nullptr; }
};

// How many bytes a fresh trace's head takes.
qint64 headSize()
{
    // One mebibyte is far more than a head takes, so nothing is refused while measuring.
    auto device = std::make_unique<FillingDevice>(1 << 20);
    // The trace takes ownership of the device below; this pointer stays good as long as the trace
    // lives, which is until after the size is read.
    FillingDevice* seen = device.get();
    device->open(QIODevice::WriteOnly);
    // Constructing the trace writes the head. No product is noted here, so a product line is not
    // part of the size.
    CommTrace trace(std::move(device), {});
    return seen->taken.size();
}

// The windows in the view `intern` selects, the trace's file dialog answered by the test.
struct Session : SimulatedWindows {
    explicit Session(int intern, const app::StartArguments& arguments = {})
        : SimulatedWindows(intern, Screen::Shown, arguments)
    {
    }

    // Looks the item up by its object name on each call, so the tests see its present state.
    QAction* item() { return child<QAction>("Mitschnitt1"); }
    // Clicks "Mitschnitt", the file dialog answering `path` (empty: cancelled).
    void clickTraceItem(const QString& path)
    {
        // The answer must be in place before the click, because the dialog is asked for while the
        // click is handled. Clicking a checked item stops the trace and leaves this path unused.
        dialogs.chosenFile = path;
        chooseMenuItem(form(), "Mitschnitt1");
    }
    // Gives one filter per dialog asked for, so the size of the list also tells how often the
    // operator was asked.
    QStringList dialogFilters() const
    {
        QStringList filters;
        for (const ScriptedDialogs::FileAsked& asked : dialogs.filesAsked)
            filters << asked.filter;
        return filters;
    }
};

app::StartArguments traceArgument(const QString& path)
{
    app::StartArguments arguments;
    arguments.trace = path;
    return arguments;
}

// The shortest report that still has a kind at byte 3, which keeps the expected lines of the clock
// tests short.
const unsigned char kAnswerKind[] = {'C', 0x1D, 0x00, 'M'};

}  // namespace

// The folder is shared by all tests of the class, so each test uses file names of its own. Opening
// a trace appends, and a name used twice would mix the lines of two tests.
class TestTrace : public QObject {
    Q_OBJECT
private slots:
    void reportLine_data();
    void reportLine();
    void reportLinesFollowTheZonesClockChanges_data();
    void reportLinesFollowTheZonesClockChanges();
    void headIsWrittenAtEachOpeningAndLinesAreAppended();
    void everyLineIsInTheFileAsSoonAsItIsRecorded();
    void unwritableFileIsRefusedAtOpening_data();
    void unwritableFileIsRefusedAtOpening();
    void failurePartWayIsToldOnceAndEndsTheTrace();
    void linesFromTwoThreadsStayWhole();

    void linkTracesReportsAndItsConnection();

    void sessionTraceHoldsEveryReportInOrder();
    void itemOnlyInTheServiceModeAndChecksWithClicks();
    void startOptionTracesAndTwoSessionsAppendTwoHeads();
    void unwritableTraceIsSaidOnceAndPollingGoesOn_data();
    void unwritableTraceIsSaidOnceAndPollingGoesOn();
    void fileFailingWhilePollingIsSaidOnceAndPollingGoesOn();

private:
    TestHome home_;
    QTemporaryDir dir_;
};

// --- the lines ----------------------------------------------------------------------

void TestTrace::reportLine_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");  // after the time

    // 64 bytes less the four written out in the row below.
    const QString zeros60 = QStringLiteral(" 00").repeated(60);
    QTest::newRow("measurement request written")
        << int(CommTrace::Direction::Written) << asBytes(protocol::measurementRequest())
        << " -> M 00 42 01 4D" + zeros60;
    // 0xAB and 0xFF are negative where char is signed. They must still show as two hex digits
    // each, and at the very end of the line, so that the last bytes are known to be there.
    QByteArray answer(64, '\0');
    answer[0] = 'C';
    answer[1] = 57;
    answer[3] = 'S';
    answer[62] = char(0xAB);
    answer[63] = char(0xFF);
    QTest::newRow("configuration answer received")
        << int(CommTrace::Direction::Received) << answer
        << " <- S 43 39 00 53" + QStringLiteral(" 00").repeated(58) + " AB FF";
    // 0x7F is a control character and no letter, so the kind shows as a point; the hex part still
    // gives the true value.
    QByteArray unprintable(64, char(0x80));
    unprintable[3] = '\x7F';
    QTest::newRow("kind byte no letter")
        << int(CommTrace::Direction::Received) << unprintable
        << " <- ." + QStringLiteral(" 80 80 80 7F") + QStringLiteral(" 80").repeated(60);
    // A blank is printable, yet it shows as a point too, since blanks separate the parts of the
    // line. The literal is split because B would be read as part of the \x00 escape.
    QTest::newRow("kind byte a blank")
        << int(CommTrace::Direction::Written) << QByteArray("\x00" "B\x01 ", 4)
        << QStringLiteral(" -> . 00 42 01 20");
    // With two bytes there is no byte 3 to take the kind from. The kind becomes a point, and just
    // the two bytes that exist are listed.
    QTest::newRow("shorter than the kind")
        << int(CommTrace::Direction::Received) << QByteArray("C\x1D", 2)
        << QStringLiteral(" <- . 43 1D");
}

void TestTrace::reportLine()
{
    QFETCH(int, direction);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // Every field of the time needs its leading zeros.
    const QDateTime time(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
    // The time is built as local time and written as local time, so the expected text holds in
    // whatever zone the test runs.
    const QByteArray line =
        CommTrace::reportLine(time.toMSecsSinceEpoch(), CommTrace::Direction(direction),
                              reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    QCOMPARE(QString::fromLatin1(line), QStringLiteral("2026-01-02 03:04:05.006") + expected);
}

// The local time of each line follows a change of the zone's offset to the millisecond,
// and the lines before it keep the old offset.
void TestTrace::reportLinesFollowTheZonesClockChanges_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("local");
    // The rows are given in UTC, where each moment is unique; local times around a clock change
    // are not.
    const auto utc = [](int month, int day, int hour, int minute, int second, int msec) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second, msec), Qt::UTC);
    };
    QTest::newRow("winter time") << utc(3, 29, 0, 59, 0, 0) << "2026-03-29 01:59:00.000";
    QTest::newRow("its last millisecond") << utc(3, 29, 0, 59, 59, 999) << "2026-03-29 01:59:59.999";
    // One millisecond after the row above, the clock jumps from 02:00 to 03:00, so the offset goes
    // from one hour to two.
    QTest::newRow("summer time begins") << utc(3, 29, 1, 0, 0, 0) << "2026-03-29 03:00:00.000";
    QTest::newRow("summer time's last millisecond") << utc(10, 25, 0, 59, 59, 999)
                                                    << "2026-10-25 02:59:59.999";
    // The offset is back to one hour: 01:00 UTC is 02:00 again, although the millisecond before
    // was written as 02:59:59.999. Local times in a trace can thus run backwards.
    QTest::newRow("winter time again") << utc(10, 25, 1, 0, 0, 0) << "2026-10-25 02:00:00.000";
    QTest::newRow("the hour it repeats, a day on") << utc(10, 26, 1, 30, 0, 0) << "2026-10-26 02:30:00.000";
    // The count of milliseconds since 1970 is negative here, and the fields of the time must still
    // come out right.
    QTest::newRow("before 1970") << utc(1, 1, 0, 0, 0, 0).addYears(-60) << "1966-01-01 01:00:00.000";
}

void TestTrace::reportLinesFollowTheZonesClockChanges()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, local);
    // A variable that is not set gives a null array and an empty one does not; the guard below
    // uses this to restore either state exactly.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // A guard, because QSKIP and a failed comparison leave the function early and the changed zone
    // would then reach the tests that follow.
    const auto restore = qScopeGuard([&zone] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    });
    // On a July day Berlin is 7200 seconds ahead of UTC. Where the system does not know the zone,
    // the offset differs and the rows would fail for no fault of the trace.
    if (QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC).toLocalTime().offsetFromUtc() != 7200)
        QSKIP("the zone Europe/Berlin is not known to this system's clock");
    const QByteArray line = CommTrace::reportLine(
        utc.toMSecsSinceEpoch(), CommTrace::Direction::Received, kAnswerKind, sizeof kAnswerKind);
    QCOMPARE(QString::fromLatin1(line), local + QStringLiteral(" <- M 43 1D 00 4D"));
}

// --- the file -----------------------------------------------------------------------

void TestTrace::headIsWrittenAtEachOpeningAndLinesAreAppended()
{
    const QString path = dir_.filePath(QStringLiteral("append.txt"));
    const auto request = protocol::readConfigRequest();
    // Two rounds on the same path: the trace is closed at the end of each round, so the second
    // opening finds a finished file and has to append to it.
    for (int session = 0; session < 2; ++session) {
        QString error;
        const auto trace = CommTrace::open(path, &error);
        QVERIFY2(trace, qPrintable(error));
        // The first round notes that no product is connected, the second a name. Both belong in
        // the head, so the product is noted before the first report.
        trace->noteProduct(session == 0 ? std::optional<QString>() : QStringLiteral("KORVAX-LED"));
        trace->record(CommTrace::Direction::Written, request.data(), 64);
    }
    const TraceFile file = readTrace(path);
    QVERIFY2(file.problems.isEmpty(), qPrintable(file.problems.join('\n')));
    QCOMPARE(file.heads(), 2);
    QCOMPARE(file.reports().size(), 2);
    // Each head names the program, the platform, the start and the product, in that order
    // and before the lines of its session.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList products{QStringLiteral("# product: (not connected)"),
                               QStringLiteral("# product: KORVAX-LED")};
    for (int session = 0; session < 2; ++session) {
        const qsizetype at = file.lines.indexOf(kHeadTitle, session == 0 ? 0 : 1);
        QCOMPARE(file.lines.value(at + 1), QStringLiteral("# program: korvax-led ") + GetProgramVersion());
        QVERIFY(file.lines.value(at + 2).startsWith(QStringLiteral("# platform: ") + QSysInfo::prettyProductName()));
        QVERIFY(file.lines.value(at + 2).contains(QSysInfo::currentCpuArchitecture()));
        QVERIFY(file.lines.value(at + 3).startsWith(QStringLiteral("# started: ") + today));
        QVERIFY(file.lines.value(at + 4).startsWith(QStringLiteral("# lines: ")));
        QCOMPARE(file.lines.value(at + 5), products[session]);
        // The first report follows the product line directly. Its bytes are those of the request
        // to read the configuration, with the kind R, 0x52, at byte 3.
        QVERIFY(file.lines.value(at + 6).contains(QStringLiteral(" -> R 00 42 01 52 52 00")));
    }
}

void TestTrace::everyLineIsInTheFileAsSoonAsItIsRecorded()
{
    const QString path = dir_.filePath(QStringLiteral("flushed.txt"));
    QString error;
    const auto trace = CommTrace::open(path, &error);
    QVERIFY(trace);
    // The head is in the file before any report is recorded, so even a trace without traffic tells
    // when and where it was begun.
    const qsizetype headBytes = fileContent(path).size();
    QVERIFY(headBytes > 0);
    QVERIFY(fileContent(path).startsWith(kHeadTitle.toUtf8() + '\n'));
    const auto request = protocol::measurementRequest();
    for (int i = 1; i <= 3; ++i) {
        trace->record(CommTrace::Direction::Written, request.data(), 64);
        // Read by another handle while the trace is still open: what a crash leaves.
        QCOMPARE(readTrace(path).reports().size(), i);
    }
    trace->noteDisconnected();
    QCOMPARE(readTrace(path).events(), QStringList{QStringLiteral("disconnected")});
}

void TestTrace::unwritableFileIsRefusedAtOpening_data()
{
    QTest::addColumn<QString>("path");
    // Opening the file creates it, and it remains when this object closes it. A path below it
    // cannot exist, which makes the opening fail without relying on access rights.
    QFile regular(dir_.filePath(QStringLiteral("a-file")));
    QVERIFY(regular.open(QIODevice::WriteOnly));
    QTest::newRow("folder that is a file") << regular.fileName() + QStringLiteral("/trace.txt");
    // Opens, but not even the head can be written.
    if (QFile::exists(QStringLiteral("/dev/full")))
        QTest::newRow("full disk") << QStringLiteral("/dev/full");
}

void TestTrace::unwritableFileIsRefusedAtOpening()
{
    QFETCH(QString, path);
    QString error;
    // Counts the calls of the failure callback, which is meant for failures after a successful
    // opening.
    int told = 0;
    const auto trace = CommTrace::open(path, &error, [&](const QString&) { ++told; });
    QVERIFY(!trace);
    QVERIFY(!error.isEmpty());
    QCOMPARE(told, 0);  // said by the refusal, not a second time
}

void TestTrace::failurePartWayIsToldOnceAndEndsTheTrace()
{
    const auto request = protocol::measurementRequest();
    // reportLine gives the text without its line end, hence the 1. The time has a fixed width, so
    // a line for time 0 is as long as one for the present.
    const qint64 lineSize =
        CommTrace::reportLine(0, CommTrace::Direction::Written, request.data(), 64).size() + 1;
    // Room for the head and exactly two reports. Declared before the trace, so the hook is put
    // back after the trace is gone.
    FillingTraces filling(headSize() + 2 * lineSize);
    QStringList told;
    QString error;
    const auto trace = CommTrace::open(QStringLiteral("any"), &error,
                                       [&](const QString& reason) { told << reason; });
    QVERIFY2(trace, qPrintable(error));
    // Reports 1 and 2 fit, the third meets the full device and is told, and the last two must pass
    // in silence.
    for (int i = 0; i < 5; ++i)
        trace->record(CommTrace::Direction::Written, request.data(), 64);
    // An event after the failure must not bring a second message either.
    trace->noteDisconnected();
    QCOMPARE(told, QStringList{files::systemText(files::CommonFailure::NoSpace)});
    QVERIFY(trace->failed());
    QCOMPARE(trace->error(), told.first());
}

void TestTrace::linesFromTwoThreadsStayWhole()
{
    const QString path = dir_.filePath(QStringLiteral("threads.txt"));
    QString error;
    const auto trace = CommTrace::open(path, &error);
    QVERIFY(trace);
    constexpr int kEach = 500;
    // Each report carries a running number in its last four bytes, by which lost, doubled or
    // reordered lines can be found afterwards.
    const auto writeMany = [&trace](CommTrace::Direction direction, unsigned char fill) {
        for (int i = 0; i < kEach; ++i) {
            protocol::HidReport report;
            report.fill(fill);
            protocol::writeLittleEndian(report, 60, quint32(i), 4);
            trace->record(direction, report.data(), 64);
        }
    };
    // Both directions write to one trace at the same time, as when the link receives a report
    // while another is being sent.
    std::thread reader(writeMany, CommTrace::Direction::Received, 0x11);
    writeMany(CommTrace::Direction::Written, 0x22);
    // Joined before any check: a failing check would return from the test, and destroying a thread
    // still running ends the whole program.
    reader.join();

    const TraceFile file = readTrace(path);
    QVERIFY2(file.problems.isEmpty(), qPrintable(file.problems.join(QLatin1Char('\n'))));
    QList<quint32> received;
    QList<quint32> written;
    for (const Entry& e : file.reports()) {
        QCOMPARE(e.bytes.size(), 64);
        const auto counter = qFromLittleEndian<quint32>(e.bytes.constData() + 60);
        (e.direction == QLatin1String("<-") ? received : written) << counter;
    }
    QCOMPARE(received.size(), kEach);
    QCOMPARE(written.size(), kEach);
    // Within one direction the order must be kept. How the two directions interleave is up to the
    // scheduler and is not checked.
    for (int i = 0; i < kEach; ++i) {
        QCOMPARE(received[i], quint32(i));
        QCOMPARE(written[i], quint32(i));
    }
}

// --- the link -----------------------------------------------------------------------

void TestTrace::linkTracesReportsAndItsConnection()
{
    const QString path = dir_.filePath(QStringLiteral("link.txt"));
    ScriptedHidApi api;
    hid::TEasyHID link(api);
    QString error;
    // The trace is set before the reader starts and before the device is plugged in, so its head
    // says "not connected" and the connection follows as an event.
    link.setTrace(CommTrace::open(path, &error));
    QVERIFY(link.trace());
    link.StartReader();
    api.plug();
    QTRY_VERIFY_WITH_TIMEOUT(link.IsConnected(), kWaitMs);

    const auto request = protocol::measurementRequest();
    QCOMPARE(link.Write(request.data()), 64);
    QByteArray answer(64, '\x05');
    answer[0] = 'C';
    answer[3] = 'M';
    // The spy is in place before the answer is queued, since the reader may deliver it at once.
    QSignalSpy received(&link, &hid::TEasyHID::OnRecvText);
    api.queueRead(answer);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, kWaitMs);
    // A short report is dropped by the link but not by the trace.
    const QByteArray shortReport("C\x01\x0A", 3);
    api.queueRead(shortReport);
    // The short report brings no signal to wait for, so the test waits until the scripted device
    // has handed over all reads. Unplugging sooner could lose it.
    QVERIFY(api.waitUntilReadsTaken(kWaitMs));

    api.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!link.IsConnected(), kWaitMs);
    // A write that cannot go out is traced, and so is its failure.
    QCOMPARE(link.Write(request.data()), -1);

    // Stopped: nothing more is traced, and the link works on.
    link.setTrace(nullptr);
    // Connecting again and writing succeed but must leave no lines, which the list below confirms
    // by ending with the failed write.
    api.plug();
    QTRY_VERIFY_WITH_TIMEOUT(link.IsConnected(), kWaitMs);
    QCOMPARE(link.Write(request.data()), 64);
    link.StopReader();

    const TraceFile file = readTrace(path);
    QVERIFY2(file.problems.isEmpty(), qPrintable(file.problems.join('\n')));
    QVERIFY(file.lines.contains(QStringLiteral("# product: (not connected)")));
    QList<QStringList> seen;
    // An event is represented by its text and a report by its kind letter, so one list shows how
    // the two kinds of line follow each other.
    for (const Entry& e : file.entries)
        seen << QStringList{e.direction, e.direction == QLatin1String("**") ? e.event : e.kind};
    // The three-byte report has no byte 3 and so the kind ".". The last request stands before its
    // failure: the report is traced although it never reached the device.
    const QList<QStringList> expected{
        {"**", "connected: KORVAX-LED Testgerät"}, {"->", "M"}, {"<-", "M"}, {"<-", "."},
        {"**", "disconnected"}, {"->", "M"}, {"**", "write failed: -1"}};
    QCOMPARE(seen, expected);
    QCOMPARE(file.reports().at(0).bytes, asBytes(request));
    QCOMPARE(file.reports().at(1).bytes, answer);
    QCOMPARE(file.reports().at(2).bytes, shortReport);
    // Still one signal: the short report was traced but not passed on.
    QCOMPARE(received.size(), 1);

    // A trace begun while connected names the product in its head.
    link.StartReader();
    QTRY_VERIFY_WITH_TIMEOUT(link.IsConnected(), kWaitMs);
    const QString second = dir_.filePath(QStringLiteral("link2.txt"));
    // The link already knows the product, so it goes into the head of the new trace and not into a
    // later event.
    link.setTrace(CommTrace::open(second, &error));
    QVERIFY(readTrace(second).lines.contains(QStringLiteral("# product: KORVAX-LED Testgerät")));
}

// --- the window ---------------------------------------------------------------------

void TestTrace::sessionTraceHoldsEveryReportInOrder()
{
    Session session(prefs::kServiceModeCode);
    QVERIFY(session.connected);
    const QString path = dir_.filePath(QStringLiteral("session.txt"));
    session.clickTraceItem(path);
    QVERIFY(session.item()->isChecked());
    QCOMPARE(session.dialogFilters(), QStringList{QStringLiteral("Mitschnitt (*.txt *.log)")});
    // The transmitter has recorded reports since the connection began. Clearing them here lets its
    // record start where the trace does, so the two can be compared whole.
    session.transmitter.clearWrittenReports();
    QSignalSpy received(session.form().EasyHID1, &hid::TEasyHID::OnRecvText);

    session.click("BtnLesen");
    // The hidden progress window marks the end of reading; writing must not start before that.
    QTRY_VERIFY_WITH_TIMEOUT(session.windows->Form2().isHidden(), kWaitMs);
    // Reading may set polling going again, so it is switched off to keep the write from being
    // mixed with new measurement requests.
    session.form().setAutoGetActive(false);
    session.click("BtnSchreiben");
    QTRY_VERIFY_WITH_TIMEOUT(session.windows->Form2().isHidden(), kWaitMs);
    QVERIFY(session.startPolling());
    QVERIFY(session.requestsGoOn(3));
    session.form().setAutoGetActive(false);
    // Every answer asked for is in before the trace stops.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), session.transmitter.writtenReports().size(), kWaitMs);
    // The second click on the checked item ends the trace without a dialog.
    chooseMenuItem(session.form(), "Mitschnitt1");
    QVERIFY(!session.item()->isChecked());
    QVERIFY(!session.form().EasyHID1->trace());

    const TraceFile file = readTrace(path);
    QVERIFY2(file.problems.isEmpty(), qPrintable(file.problems.join('\n')));
    QCOMPARE(file.heads(), 1);
    QVERIFY(file.lines.contains(QStringLiteral("# product: ") +
                                QString::fromWCharArray(sim::SimulatedTransmitter::kProduct)));
    // Every report written and every one received, each with all its bytes, in order.
    QList<QByteArray> written;
    QList<QByteArray> got;
    QString kinds;
    int unanswered = 0;
    // Splits the reports by direction for the byte comparison and also strings their kinds
    // together, such as ">R<S>W<s", to check the order.
    for (const Entry& e : file.reports()) {
        const bool out = e.direction == QLatin1String("->");
        (out ? written : got) << e.bytes;
        kinds += (out ? QStringLiteral(">") : QStringLiteral("<")) + e.kind;
        // An answer never comes before its request.
        unanswered += out ? 1 : -1;
        // Adds 1 for each request and takes 1 off for each answer. Below zero, an answer would
        // have been traced ahead of the request that caused it.
        QVERIFY2(unanswered >= 0, qPrintable(kinds));
        QCOMPARE(e.kind, QString(QChar::fromLatin1(e.bytes.at(3))));
    }
    // The transmitter keeps its own record of what arrived, so the trace is checked against the
    // other end of the line, byte for byte.
    QCOMPARE(written, session.transmitter.writtenReports());
    QList<QByteArray> answers;
    for (const QList<QVariant>& signal : received)
        answers << signal.at(0).toByteArray();
    QCOMPARE(got, answers);
    // Polling may have come back for a moment after "Lesen".
    QString commands = kinds;
    // Takes out the complete measurement exchanges. What remains must be one read and one write,
    // each followed by its answer.
    commands.remove(QStringLiteral(">M<M"));
    QCOMPARE(commands, QStringLiteral(">R<S>W<s"));
    // Pins down the end, which the check above cannot see: after the write come exactly three
    // measurement exchanges, and the last answer is in the file.
    QVERIFY2(kinds.endsWith(QStringLiteral(">W<s>M<M>M<M>M<M")), qPrintable(kinds));

    // Stopped: polling goes on untraced.
    QVERIFY(session.startPolling());
    QVERIFY(session.requestsGoOn(1));
    QVERIFY(session.form().AutoGetActive());
    // The file must be unchanged after further polling, so the link has truly let go of the trace.
    QCOMPARE(readTrace(path).lines, file.lines);
    QVERIFY(session.messages.isEmpty());
}

void TestTrace::itemOnlyInTheServiceModeAndChecksWithClicks()
{
    {
        Session ordinary(0);
        // The item exists in the ordinary view as well and is merely hidden, so code that looks it
        // up finds it there too.
        QVERIFY(ordinary.item());
        QVERIFY(!ordinary.item()->isVisible());
    }
    Session session(prefs::kServiceModeCode);
    QVERIFY(session.item()->isVisible());
    QVERIFY(session.item()->isCheckable());

    // Cancelling the dialog leaves it unchecked and traces nothing.
    session.clickTraceItem(QString());
    // Qt checks a checkable item as soon as it is chosen, so a cancelled dialog has to take the
    // check mark back.
    QVERIFY(!session.item()->isChecked());
    QVERIFY(!session.form().EasyHID1->trace());

    const QString path = dir_.filePath(QStringLiteral("clicks.txt"));
    session.clickTraceItem(path);
    QVERIFY(session.item()->isChecked());
    QVERIFY(session.form().EasyHID1->trace());
    // Two dialogs so far: the cancelled one and the one answered with a path.
    QCOMPARE(session.dialogFilters().size(), 2);
    chooseMenuItem(session.form(), "Mitschnitt1");  // unchecking asks nothing
    QCOMPARE(session.dialogFilters().size(), 2);
    QVERIFY(!session.item()->isChecked());
    QVERIFY(!session.form().EasyHID1->trace());
    // The head alone is in the file, even though no polling was started.
    QCOMPARE(readTrace(path).heads(), 1);

    // "K" hides it with the other service controls.
    session.click("BtnKunde");
    QVERIFY(!session.item()->isVisible());
}

void TestTrace::startOptionTracesAndTwoSessionsAppendTwoHeads()
{
    const QString path = dir_.filePath(QStringLiteral("option.txt"));
    QByteArray firstSession;
    for (int run = 0; run < 2; ++run) {
        {
            // The ordinary view hides the menu item, but the start option must trace all the same.
            // The inner block ends the session before its file is read.
            Session session(0, traceArgument(path));
            QVERIFY(session.connected);
            // The windows can report a connection before the trace of the start option is in
            // place, so the test waits for it.
            QTRY_VERIFY_WITH_TIMEOUT(session.form().EasyHID1->trace(), kWaitMs);
            QVERIFY(session.startPolling());
            QVERIFY(session.requestsGoOn(2));
            session.form().setAutoGetActive(false);
            if (run == 0)  // two requests and their answers, at least
                QTRY_VERIFY_WITH_TIMEOUT(readTrace(path).reports().size() >= 4, kWaitMs);
            QVERIFY(session.messages.isEmpty());
        }
        // Taken after the session is gone, so that the lines written while closing are part of
        // what the second session must preserve.
        if (run == 0)
            firstSession = fileContent(path);
    }
    const QByteArray both = fileContent(path);
    // Everything of the first session is still there, and the second begins with its head.
    QVERIFY(both.startsWith(firstSession));
    QVERIFY(both.mid(firstSession.size()).startsWith(kHeadTitle.toUtf8() + '\n'));
    const TraceFile file = readTrace(path);
    QVERIFY2(file.problems.isEmpty(), qPrintable(file.problems.join('\n')));
    QCOMPARE(file.heads(), 2);
    QCOMPARE(file.events().count(QStringLiteral("disconnected")), 2);  // each session's end
}

void TestTrace::unwritableTraceIsSaidOnceAndPollingGoesOn_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("menu") << true;
    QTest::newRow("start option") << false;
}

void TestTrace::unwritableTraceIsSaidOnceAndPollingGoesOn()
{
    QFETCH(bool, fromMenu);
    // A regular file stands where the path expects a folder, so the trace cannot be opened in
    // either row.
    QFile regular(dir_.filePath(QStringLiteral("not-a-folder")));
    QVERIFY(regular.open(QIODevice::WriteOnly));
    const QString path = regular.fileName() + QStringLiteral("/trace.txt");

    // The same path reaches the program in one of two ways: through the start arguments here, or
    // through the file dialog below.
    Session session(prefs::kServiceModeCode, fromMenu ? app::StartArguments() : traceArgument(path));
    QVERIFY(session.connected);
    if (fromMenu) {
        // Chosen while polling runs: the refusal must leave it running.
        QVERIFY(session.startPolling());
        session.clickTraceItem(path);
    }
    QTRY_COMPARE_WITH_TIMEOUT(session.messages.size(), 1, kWaitMs);
    // The reason comes from the system and may differ, so it is left empty here and just the text
    // before it is compared.
    QVERIFY2(session.messages.first().startsWith(
                 msg::rs(msg::rsmitschnittfehler).arg(path, QString())),
             qPrintable(session.messages.first()));
    QCOMPARE(session.log().count(session.messages.first()), 1);
    QVERIFY(!session.item()->isChecked());
    QVERIFY(!session.form().EasyHID1->trace());

    // Refused at the start, before the operator could start polling.
    if (!fromMenu)
        QVERIFY(session.startPolling());
    QVERIFY(session.form().AutoGetActive());
    QVERIFY(session.requestsGoOn(2));
    // Polling has gone on for two more requests and none of them may have repeated the message.
    QCOMPARE(session.messages.size(), 1);
}

void TestTrace::fileFailingWhilePollingIsSaidOnceAndPollingGoesOn()
{
    const auto request = protocol::measurementRequest();
    const qint64 lineSize =
        CommTrace::reportLine(0, CommTrace::Direction::Written, request.data(), 64).size() + 1;
    // The head, the product and about three reports, then the disk is full.
    FillingTraces filling(headSize() + 100 + 3 * lineSize);
    // Created after the filling hook and so destroyed before it: the trace of this session gets
    // the small device, and the hook outlives it.
    Session session(prefs::kServiceModeCode);
    QVERIFY(session.connected);
    // Polling runs before the trace is chosen, so reports start to fill the device at once.
    QVERIFY(session.startPolling());
    const QString path = dir_.filePath(QStringLiteral("filling.txt"));
    session.clickTraceItem(path);
    // The head and the product line fit, so the opening succeeds and the item is checked; the
    // failure comes with a later report.
    QVERIFY(session.item()->isChecked());

    QTRY_COMPARE_WITH_TIMEOUT(session.messages.size(), 1, kWaitMs);
    // A failure on the way has a message of its own, different from the refusal at opening. The
    // reason is the program's text for a full disk, not the system text the device set.
    QCOMPARE(session.messages.first(),
             msg::rs(msg::rsmitschnittende).arg(path, msg::rs(msg::rsfehlerplatz)));
    QCOMPARE(session.log().count(session.messages.first()), 1);
    // The program clears the check mark and drops the trace itself, so the operator can choose a
    // new file without first stopping the old trace.
    QVERIFY(!session.item()->isChecked());
    QVERIFY(!session.form().EasyHID1->trace());

    // Polling the operator started goes on by itself.
    QVERIFY(session.form().AutoGetActive());
    QVERIFY(session.requestsGoOn(3));
    QCOMPARE(session.messages.size(), 1);
}

// Unlike a test of plain functions, this one opens real windows and needs the full application
// object with its event loop.
QTEST_MAIN(TestTrace)
#include "tst_trace.moc"
