// korvax-link-probe: the program's real HID link (TEasyHID on hidapi-hidraw) against the
// simulated transmitter presented by the kernel through uhid, usually in the qemu guest
// of run-kernel-test.sh. It prints a PASS or FAIL line for every check; exit code 0 when
// every check passed.
//
//   korvax-link-probe --sim /path/to/korvax-sim-uhid
//       As root (uhid): starts and stops korvax-sim-uhid itself, which for the link is
//       plugging and unplugging the device, and drives the whole link.
//   korvax-link-probe --access /dev/hidrawN
//       As an ordinary user, with the device already present at that node and the node
//       closed to the user: the refusal, then the connection once access is granted
//       (AccessCheck.h).

#include "AccessCheck.h"
#include "FrameBytes.h"
#include "LinkProbe.h"
#include "SampleSettings.h"
#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "hid/EasyHID.h"
#include "protocol/AnswerHandler.h"
#include "protocol/ConfigFrame.h"
#include "protocol/HidReport.h"
#include "sim/SimulatedTransmitter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <hidapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using hid::TEasyHID;

const QString kOpened = QStringLiteral("status: device is open, now going to read data from it");
const QString kConnected = QStringLiteral("connection: true");
const QString kDisconnected = QStringLiteral("connection: false");

// A transport test report, not a protocol frame: byte 0 is the report number 0 and
// byte 1 is never the start byte "B", so a device model that speaks the protocol
// ignores it. It holds a 00 and an FF inside and ends in a non-zero byte, so a lost,
// added or shifted byte shows.
QByteArray transportReport(int sequence)
{
    QByteArray report(TEasyHID::kReportLength, '\0');
    report[1] = static_cast<char>(0xE0 | sequence);
    for (int i = 2; i < report.size(); ++i)
        report[i] = static_cast<char>((sequence * 37 + i * 11) & 0xFF);
    report[10] = '\0';
    report[11] = static_cast<char>(0xFF);
    report[63] = static_cast<char>(0xA5);
    return report;
}

// What korvax-sim-uhid --echo answers: bytes 1..63 of the written report, then EC. The
// answer arrives without a number byte in front.
QByteArray echoOf(const QByteArray& written)
{
    return written.mid(1) + QByteArray(1, static_cast<char>(0xEC));
}

QString expectedProduct()
{
    return QString::fromWCharArray(sim::SimulatedTransmitter::kProduct);
}

// Starts the device and checks the open sequence: the three status lines, then the
// connection event, with GetProductString() answering inside the handler.
bool plugIn(LinkProbe& probe, const QStringList& simArguments, const QString& checkName)
{
    const qsizetype mark = probe.eventCount();
    if (!probe.startSim(simArguments))
        return false;
    if (!probe.check(probe.waitForEvent(kConnected, mark), checkName,
                     QStringLiteral("OnConnectionEvent(true) after the device appeared")))
        return false;
    const QStringList events = probe.eventsSince(mark);
    const QString manufacturerLine = events.value(1);
    const QStringList expected = {kOpened, manufacturerLine,
                                  QStringLiteral("status: Product: ") + expectedProduct(),
                                  kConnected};
    bool ok = probe.check(events == expected, checkName,
                          QStringLiteral("\"device is open ...\", \"Manufacturer: \", "
                                         "\"Product: %1\", then OnConnectionEvent(true)")
                              .arg(expectedProduct()));
    // hidraw knows only the HID name; hidapi makes it the product string and has no
    // manufacturer for a device without a USB parent.
    const QString manufacturer = QString(manufacturerLine).remove(QStringLiteral("status: "));
    ok &= probe.check(manufacturer == QStringLiteral("Manufacturer: ")
                          || manufacturer == QStringLiteral("Manufacturer: ZEV"),
                      checkName + QStringLiteral("-manufacturer"),
                      QStringLiteral("\"%1\"").arg(manufacturer));
    ok &= probe.check(probe.productInConnectedHandler() == expectedProduct(),
                      checkName + QStringLiteral("-product-string"),
                      QStringLiteral("GetProductString() in the handler: \"%1\"")
                          .arg(probe.productInConnectedHandler()));
    return ok;
}

// One transport report there and its echo back, byte for byte, data before text.
bool echoExchange(LinkProbe& probe, int sequence)
{
    const QByteArray report = transportReport(sequence);
    const qsizetype reportsBefore = probe.reports().size();
    const qsizetype mark = probe.eventCount();
    if (!probe.writeToModel(report, QStringLiteral("write-reaches-model")))
        return false;
    const std::optional<QByteArray> answer = probe.waitForReport(reportsBefore);
    const QByteArray expected = echoOf(report);
    if (!probe.check(answer == expected, QStringLiteral("echo-report"),
                     answer ? QStringLiteral("OnRecvData got %1").arg(LinkProbe::hex(*answer))
                            : QStringLiteral("no report arrived")))
        return false;
    const QString text = QStringLiteral("text: 64 characters, the bytes of the data");
    return probe.check(probe.waitForEvent(text, mark), QStringLiteral("echo-text"),
                       QStringLiteral("OnRecvText with the same 64 bytes"));
}

// Stops the device; the link must report the broken link with the count of reports it
// delivered so far, then OnConnectionEvent(false).
bool unplug(LinkProbe& probe, const QString& checkName)
{
    const qsizetype mark = probe.eventCount();
    QString detail;
    const bool stopped = probe.stopSim(&detail);
    probe.check(stopped, QStringLiteral("sim-clean-exit"), detail);
    if (!probe.check(probe.waitForEvent(kDisconnected, mark), checkName,
                     QStringLiteral("OnConnectionEvent(false) after the device went away")))
        return false;
    const QStringList expected = {
        QStringLiteral("status: %1, -1 : Device link broken / unpluged")
            .arg(probe.reports().size()),
        kDisconnected};
    return probe.check(probe.eventsSince(mark) == expected, checkName,
                       QStringLiteral("\"%1\", then OnConnectionEvent(false)")
                           .arg(expected.constFirst().mid(8)))
           && stopped;
}

// ---- Protocol checks --------------------------------------------------------------
// Run while the link is connected to the plain device model (korvax-sim-uhid without
// --echo). The answers go through the program's own answer handling, so "passes every
// check" means exactly what the main window would accept.

// Records what the answer handling would do to the windows.
class ProbeSink : public protocol::AnswerSink {
public:
    explicit ProbeSink(std::optional<protocol::HidReport> reference) : reference_(reference) {}

    QStringList lines;
    QStringList failures;
    bool finished = false;
    bool loaded = false;
    bool liveShown = false;
    bool mismatch = false;
    protocol::LiveValues live;

    void logLine(const QString& line) override { lines << line; }
    void diagnosticLine(const QString& line) override { lines << line; }
    void clearDiagnostics() override {}
    void failProgress(const QString& message) override { failures << message; }
    void finishProgress() override { finished = true; }
    void loadConfigFrame(const protocol::HidReport&) override { loaded = true; }
    void updatePanel(const QString&) override {}
    void setAutoGetActive(bool) override {}
    std::optional<protocol::HidReport> referenceFrame() override { return reference_; }
    void showMismatchWarning() override { mismatch = true; }
    void showLiveValues(const protocol::LiveValues& values) override
    {
        live = values;
        liveShown = true;
    }
    void drawLiveMarkers() override {}

private:
    std::optional<protocol::HidReport> reference_;
};

// Sends a command and hands its answer to the answer handling.
std::optional<QByteArray> exchange(LinkProbe& probe, const protocol::HidReport& command,
                                   const QString& name, ProbeSink& sink)
{
    const qsizetype before = probe.reports().size();
    if (!probe.writeToModel(frametest::asBytes(command), name + QStringLiteral("-sent")))
        return std::nullopt;
    const std::optional<QByteArray> answer = probe.waitForReport(before);
    if (!probe.check(answer.has_value(), name + QStringLiteral("-answered"),
                     answer ? LinkProbe::hex(*answer) : QStringLiteral("no answer")))
        return std::nullopt;
    protocol::AnswerHandler handler;
    handler.handle(reinterpret_cast<const unsigned char*>(answer->constData()), sink);
    return answer;
}

void runProtocolChecks(LinkProbe& probe)
{
    // The factory configuration is the frame the window builds from its own defaults.
    const config::DeviceSettings defaults;
    ProbeSink measurement(protocol::BuildConfigFrame(
        defaults, config::activeRangeFor(defaults.CB_Messbereich)).report);
    if (exchange(probe, protocol::measurementRequest(), QStringLiteral("measurement"), measurement))
        probe.check(measurement.liveShown && !measurement.mismatch && measurement.failures.isEmpty()
                        && measurement.live.temperature > 20 && measurement.live.temperature < 30,
                    QStringLiteral("measurement-passes-checks"),
                    QStringLiteral("%1 °C, %2 nS/cm; %3")
                        .arg(measurement.live.temperature)
                        .arg(measurement.live.conductivity())
                        .arg(measurement.lines.join(QStringLiteral(" | "))));

    const protocol::HidReport written = frameOf(sampleSettings());
    ProbeSink acknowledgement(std::nullopt);
    if (exchange(probe, written, QStringLiteral("config-write"), acknowledgement))
        probe.check(acknowledgement.finished && acknowledgement.failures.isEmpty(),
                    QStringLiteral("config-write-acknowledged"),
                    acknowledgement.lines.join(QStringLiteral(" | ")));

    ProbeSink readBack(std::nullopt);
    const std::optional<QByteArray> answer =
        exchange(probe, protocol::readConfigRequest(), QStringLiteral("config-read"), readBack);
    if (answer)
        probe.check(readBack.loaded && readBack.failures.isEmpty()
                        && answer->mid(4, 56) == frametest::asBytes(written).mid(4, 56),
                    QStringLiteral("config-read-back"),
                    QStringLiteral("bytes 4..59 as written: ") + LinkProbe::hex(answer->mid(4, 56)));
}

// The scripted sequence; false when a step failed so that the rest makes no sense.
bool runSequence(LinkProbe& probe, TEasyHID& link)
{
    // Searching without a device.
    link.StartReader();
    if (!probe.check(probe.waitForEvent(kDisconnected, 0), QStringLiteral("start-without-device"),
                     QStringLiteral("OnConnectionEvent(false) from the new reader")))
        return false;
    probe.check(probe.eventsSince(0)
                    == QStringList({QStringLiteral("status: ReadThread wird nun gestartet"),
                                    QStringLiteral("status: easy HID USB Running... away"),
                                    kDisconnected}),
                QStringLiteral("start-without-device"),
                QStringLiteral("the two start lines, then OnConnectionEvent(false)"));

    // Plugged in, two reports, unplugged.
    if (!plugIn(probe, {QStringLiteral("--echo")}, QStringLiteral("open-sequence")))
        return false;
    if (!echoExchange(probe, 1) || !echoExchange(probe, 2))
        return false;
    if (!unplug(probe, QStringLiteral("unplug-line")))
        return false;
    probe.check(link.Write(reinterpret_cast<const unsigned char*>(transportReport(9).constData()))
                    == -1,
                QStringLiteral("write-while-unplugged"), QStringLiteral("Write returned -1"));

    // Plugged in again: one more report, and the next broken-link line shows the count
    // running on across the reconnection.
    const qsizetype countBefore = probe.reports().size();
    if (!plugIn(probe, {QStringLiteral("--echo")}, QStringLiteral("reconnect")))
        return false;
    if (!echoExchange(probe, 3))
        return false;
    probe.check(probe.reports().size() == countBefore + 1, QStringLiteral("count-continues"),
                QStringLiteral("%1 reports before the reconnection, %2 now")
                    .arg(countBefore)
                    .arg(probe.reports().size()));
    if (!unplug(probe, QStringLiteral("count-continues")))
        return false;

    // The plain model, as the program meets it.
    if (!plugIn(probe, {}, QStringLiteral("reconnect-plain")))
        return false;
    if (!probe.writeToModel(transportReport(4), QStringLiteral("plain-model-write")))
        return false;
    runProtocolChecks(probe);

    // Stopping the reader while connected.
    const qsizetype mark = probe.eventCount();
    const qsizetype simMark = probe.simLineCount();
    QElapsedTimer stopTime;
    stopTime.start();
    link.StopReader();
    probe.info(QStringLiteral("StopReader returned after %1 ms").arg(stopTime.elapsed()));
    const QStringList afterStop = probe.eventsSince(mark);
    probe.check(afterStop.count(kDisconnected) == 1 && afterStop.constLast() == kDisconnected
                    && !afterStop.contains(kConnected) && !link.IsConnected(),
                QStringLiteral("stop-reader"),
                QStringLiteral("one OnConnectionEvent(false), IsConnected false"));
    probe.check(probe.waitForSimLine(QStringLiteral("korvax-sim-uhid: the last program closed "
                                                    "the device"),
                                     simMark),
                QStringLiteral("stop-reader-closes"), QStringLiteral("the device was closed"));
    QString detail;
    probe.check(probe.stopSim(&detail), QStringLiteral("sim-clean-exit"), detail);
    return true;
}

// A hang in a blocking call must not wait for the guest's time limit.
void startWatchdog(int seconds)
{
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::printf("FAIL watchdog: the probe did not finish within %d s\n", seconds);
        std::fflush(stdout);
        std::_Exit(3);
    }).detach();
}

}  // namespace

int main(int argc, char** argv)
{
    QString simPath;
    QString accessNode;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--sim")
            simPath = QString::fromLocal8Bit(argv[i + 1]);
        else if (QByteArray(argv[i]) == "--access")
            accessNode = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (simPath.isEmpty() == accessNode.isEmpty()) {
        std::fputs("Usage: korvax-link-probe --sim /path/to/korvax-sim-uhid\n"
                   "       korvax-link-probe --access /dev/hidrawN\n",
                   stderr);
        return 2;
    }
    startWatchdog(240);

    hid_init();
    int failed = 0;
    bool completed = false;
    {
        QCoreApplication application(argc, argv);
        std::unique_ptr<hid::HidApi> api = hid::makeHidapi();
        TEasyHID link(*api);
        link.USBSettings().VID = sim::SimulatedTransmitter::kVendorId;
        link.USBSettings().PID = sim::SimulatedTransmitter::kProductId;
        LinkProbe probe(link, simPath);
        completed = accessNode.isEmpty() ? runSequence(probe, link)
                                         : runAccessSequence(probe, link, accessNode);
        link.StopReader();
        std::printf("probe: %d checks passed, %d failed%s\n", probe.passed(), probe.failed(),
                    completed ? "" : ", sequence aborted");
        std::fflush(stdout);
        failed = probe.failed();
    }
    hid_exit();
    return failed == 0 && completed ? 0 : 1;
}
