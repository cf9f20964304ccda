// korvax-led-cli: its commands against the simulated transmitter with their output checked,
// and every exit code provoked. The contract of the program itself (exit codes, which
// stream, Ctrl+C) is checked on the built binary; the rest runs in-process, where faults
// can be injected into the simulated transmitter.

#include "CliRun.h"
#include "ConfigFileHelpers.h"
#include "FrameBytes.h"
#include "FullDisk.h"
#include "SampleSettings.h"
#include "TraceFile.h"
#include "VanishingFolder.h"
#include "cli/CliRunner.h"
#include "settings/ConfigFile.h"
#include "sim/SimulatedTransmitter.h"
#include "view/TrendCsv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#ifndef Q_OS_WIN
#include <signal.h>
#endif

using configfiletest::fileContent;
using configfiletest::writeFile;
using sim::SimulatedTransmitter;
using sim::TransmitterModel;

namespace {

// Runs the built binary and blocks until it ends, for at most 60 s. The codes -1 (not started or
// not finished) and -2 (crashed) lie outside the program's own 0 to 6, so neither can pass for an
// expected exit code.
CliResult runProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KORVAX_CLI), arguments);
    if (!process.waitForFinished(60000))
        return {-1, {}, "did not finish"};
    // exitCode() means something only after a normal exit, hence the look at exitStatus() first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// The simulated transmitter, whose stored configuration changes the moment the program
// asks for it after a write: the write was acknowledged, but what the device holds
// differs from what was sent, as a device with a failing memory would.
class ForgetfulTransmitter : public hid::HidApi {
public:
    // Keeps a reference only: the simulated transmitter must outlive this wrapper and the devices
    // it opens.
    explicit ForgetfulTransmitter(SimulatedTransmitter& transmitter) : transmitter_(transmitter) {}

    // Wraps the opened device so that its writes can be watched. A failed open is passed on as
    // null, so an absent transmitter looks the same through the wrapper.
    std::unique_ptr<hid::HidDevice> open(unsigned short vid, unsigned short pid) override
    {
        std::unique_ptr<hid::HidDevice> device = transmitter_.open(vid, pid);
        if (!device)
            return nullptr;
        return std::make_unique<Device>(std::move(device), transmitter_);
    }

private:
    // Passes calls through to the device it owns; only write() does something of its own, and only
    // for a read request.
    class Device : public hid::HidDevice {
    public:
        Device(std::unique_ptr<hid::HidDevice> inner, SimulatedTransmitter& transmitter)
            : inner_(std::move(inner)), transmitter_(transmitter)
        {
        }
        int readTimeout(unsigned char* data, size_t length, int milliseconds) override
        {
            return inner_->readTimeout(data, length, milliseconds);
        }
        int write(const unsigned char* data, size_t length) override
        {
            // The two letters at bytes 3 and 4 mark the request for the configuration. The length
            // is checked first so that a shorter report is never read past its end.
            if (length > 4 && data[3] == 'R' && data[4] == 'R') {
                // The change is made before the request is passed on, so the answer already
                // carries the altered value. It flips a bit, so a second read request would set
                // the old value again; "write" sends one.
                TransmitterModel::StoredConfig stored = transmitter_.storedConfig();
                // Offset 20 counts from the start of the report, while the stored configuration
                // begins at kConfigFirst, hence the subtraction. The byte is the upper half of the
                // value: 40000 is 0x9C40, and 0x9C becomes 0x9D, which gives 40256.
                stored[20 - TransmitterModel::kConfigFirst] ^= 0x01;  // red upper point + 256
                transmitter_.setStoredConfig(stored);
            }
            return inner_->write(data, length);
        }
        std::wstring manufacturerString() override { return inner_->manufacturerString(); }
        std::wstring productString() override { return inner_->productString(); }

    private:
        std::unique_ptr<hid::HidDevice> inner_;
        SimulatedTransmitter& transmitter_;
    };

    SimulatedTransmitter& transmitter_;
};

}  // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row. The stop flag is shared by
    // the whole process, and the monitor test leaves it set; without the reset a later in-process
    // monitor would end at once.
    void init() { cli::stopRequested() = false; }

    // --- the program's contract ---------------------------------------------------
    void helpAndVersionOnStandardOutput();
    void badUsageExitsTwo_data();
    void badUsageExitsTwo();
    void noTransmitterWithoutSimulatorExitsThree();
    void infoNamesConnectionProductAndVersion();
    void ctrlCEndsTheMonitorCleanly();
    void aRecordingWhoseFolderVanishesIsSaidOnceAndEnds();
    void linksNoGuiLibrary();

    // --- commands and exit codes in-process -----------------------------------------
    void readWritesTheConfigurationAsFile();
    void readAsJsonParsesBack();
    void readIntoAnOutputThatCannotBeWrittenExitsFive();
    void readOntoAFullDiskKeepsTheFileAndExitsFive();
    void writeThenReadGivesTheFileBack();
    void anUnpluggedTransmitterExitsThreeWithinTheTimeout();
    void aRefusedOrMissingAnswerExitsFour_data();
    void aRefusedOrMissingAnswerExitsFour();
    void aFileRefusedExitsFive_data();
    void aFileRefusedExitsFive();
    void aDifferenceAfterWritingExitsSix();
    void controlCharactersReachNoTerminal_data();
    void controlCharactersReachNoTerminal();
    void monitorPrintsLiveLinesAndCsvRows();
    void monitorTakesItsReferenceFromCheckedAnswersOnly();
    void traceHoldsEveryReportOfAWrite();
    void aTraceThatCannotBeWrittenIsSaidAndTheCommandGoesOn();
};

void TestCli::helpAndVersionOnStandardOutput()
{
    const CliResult help = runProgram({"--help"});
    QCOMPARE(help.exitCode, 0);
    // Help that was asked for is a result, so it belongs on standard output and leaves the error
    // stream empty.
    QVERIFY(help.err.isEmpty());
    const QString text = QString::fromUtf8(help.out);
    // The exit codes are looked for with two blanks on either side, as in a table column, so that
    // a digit inside some other number or a version does not count as the explanation of a code.
    for (const char* part : {"info", "read", "write", "monitor", "--simulate", "--timeout",
                             "--count", "--csv", "--json", "  0  ", "  2  ", "  3  ", "  4  ",
                             "  5  ", "  6  "})
        QVERIFY2(text.contains(QLatin1String(part)), part);

    const CliResult version = runProgram({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("korvax-led-cli " KORVAX_VERSION "\n"));
}

void TestCli::badUsageExitsTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"erase"};
    QTest::newRow("unknown option") << QStringList{"read", "--fast"};
    QTest::newRow("write without file") << QStringList{"write"};
    QTest::newRow("two files") << QStringList{"write", "a.zev", "b.zev"};
    // --json is a valid option, but of "read"; an option must fit the command it stands with.
    QTest::newRow("option of another command") << QStringList{"info", "--json"};
    QTest::newRow("count of zero") << QStringList{"monitor", "--count", "0"};
    QTest::newRow("count not a number") << QStringList{"monitor", "--count", "drei"};
    QTest::newRow("timeout not a number") << QStringList{"--timeout", "lang", "info"};
    QTest::newRow("timeout of zero") << QStringList{"--timeout=0", "info"};
    // The test appends --simulate, so what follows --timeout here is another option and no number
    // of seconds.
    QTest::newRow("timeout without value") << QStringList{"info", "--timeout"};
    // The two ask for different outputs, a configuration file and JSON, so together they are
    // refused.
    QTest::newRow("file and json") << QStringList{"read", "-o", "x.zev", "--json"};
    QTest::newRow("trace with empty file") << QStringList{"--trace=", "info"};
}

void TestCli::badUsageExitsTwo()
{
    QFETCH(QStringList, arguments);
    // With the simulator a wrongly accepted command would find a transmitter and run, giving some
    // other code than 2. Without it, a missing device could end the command first and hide what
    // the parser did.
    const CliResult result = runProgram(arguments << "--simulate");
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
    // A usage error names the program and points to --help, all on the error stream, so a pipe
    // behind the command receives nothing.
    QVERIFY(result.err.startsWith("korvax-led-cli: "));
    QVERIFY(result.err.contains("--help"));
}

// Without --simulate the program takes the USB library, and this machine has no
// transmitter: it says so after the time-out it was given.
void TestCli::noTransmitterWithoutSimulatorExitsThree()
{
    // The time-out is given with a decimal comma here and with a point in the in-process tests;
    // both spellings are accepted.
    const CliResult result = runProgram({"--timeout", "0,5", "read"});
    QCOMPARE(result.exitCode, 3);
    QVERIFY(result.out.isEmpty());
    // Two messages are possible for a transmitter that cannot be reached; either will do, as the
    // exit code is the same.
    QVERIFY2(result.err.contains("e2b7:0009") || result.err.contains("Transmitter an"),
             result.err.constData());
}

void TestCli::infoNamesConnectionProductAndVersion()
{
    const CliResult result = runProgram({"--simulate", "info"});
    QCOMPARE(result.exitCode, 0);
    // The whole output is compared, line ends included, so an extra or reordered line fails too.
    // The product name is a wide string in the simulator and is converted for the comparison.
    QCOMPARE(QString::fromUtf8(result.out),
             QStringLiteral("Verbindung: USB Verbunden\nProdukt: %1\nVersion: V KORVAX-LED SIM 1.0\n")
                 .arg(QString::fromWCharArray(SimulatedTransmitter::kProduct)));
}

// Waits until `process` has printed `count` lines (reading them).
static bool linesPrinted(QProcess& process, int count)
{
    // The count starts at zero with each call and survives the polls, because the lambda holds it
    // by reference. Lines counted are consumed and cannot be read again. qWaitFor keeps events
    // running, which lets QProcess take in new output; after 20 s the result is false.
    int lines = 0;
    return QTest::qWaitFor([&] {
        while (process.canReadLine()) {
            process.readLine();
            ++lines;
        }
        return lines >= count;
    }, 20000);
}

void TestCli::ctrlCEndsTheMonitorCleanly()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("verlauf.csv"));
    QProcess process;
    // This needs the real binary: a signal sent to the in-process runner would hit the test
    // program itself.
    process.start(QStringLiteral(KORVAX_CLI), {"--simulate", "monitor", "--csv", csv});
    QVERIFY(process.waitForStarted());
    // The head line, then the first measurement.
    QVERIFY(linesPrinted(process, 2));
#ifdef Q_OS_WIN
    // The monitor has no --count and would run on, so it is ended before the test is skipped.
    process.kill();
    QSKIP("Ctrl+C reaches only a program in the same console; none is shared here");
#else
    ::kill(pid_t(process.processId()), SIGINT);
#endif
    QVERIFY(process.waitForFinished(20000));
    // A program that does not handle SIGINT is killed by it, which QProcess reports as a crash. A
    // normal exit with code 0 shows that the signal was caught and the monitor left its loop by
    // itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // What was recorded up to the stop is in the file, whole rows only.
    const QStringList rows = QString::fromUtf8(fileContent(csv)).split(QStringLiteral("\r\n"),
                                                                   Qt::SkipEmptyParts);
    // The head row and at least one measurement.
    QVERIFY(rows.size() >= 2);
    // A row cut off by the stop would have fewer fields than the head row, and it could only be
    // the last one.
    QCOMPARE(view::parseCsvLine(rows.last()).size(), view::parseCsvLine(rows.first()).size());
}

// The folder of the recording and the trace is removed while the monitor runs: each is
// said once with the system's reason, and the monitor ends as it does for a file it cannot
// write.
void TestCli::aRecordingWhoseFolderVanishesIsSaidOnceAndEnds()
{
#ifdef Q_OS_WIN
    QSKIP("an open file's folder cannot be removed on Windows");
#endif
    VanishingFolder folder;
    QVERIFY(folder.made());
    QProcess process;
    process.start(QStringLiteral(KORVAX_CLI), {"--simulate", "monitor", "--csv", folder.filePath("m.csv"),
                                               "--trace", folder.filePath("t.txt")});
    QVERIFY(process.waitForStarted());
    // The head line, then the first measurement: both files are being written.
    QVERIFY(linesPrinted(process, 2));
    // Removed only after a measurement was printed, so the failure hits files already open and not
    // the opening itself.
    QVERIFY(folder.remove());
    QVERIFY(process.waitForFinished(20000));
    // The monitor was given no --count, so it is the lost recording that ends it, with the code
    // for file errors.
    QCOMPARE(process.exitCode(), 5);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // In the catalogue's words, not the system's.
    const QString gone = QStringLiteral("Datei oder Ordner nicht gefunden");
    // Exactly one: none would mean a silent loss, more would mean that the message is repeated
    // with the following measurements.
    QCOMPARE(err.count(QStringLiteral("Die Aufzeichnung wurde beendet, die Datei %1/m.csv kann "
                                      "nicht geschrieben werden: %2").arg(folder.path(), gone)), 1);
    QCOMPARE(err.count(QStringLiteral("Der Mitschnitt wurde beendet, die Datei %1/t.txt kann nicht "
                                      "geschrieben werden: %2").arg(folder.path(), gone)), 1);
}

void TestCli::linksNoGuiLibrary()
{
    QProcess ldd;
    // ldd also lists libraries pulled in by other libraries, so a GUI library that comes in
    // indirectly is found as well.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(KORVAX_CLI)});
    if (!ldd.waitForFinished(20000) || ldd.exitCode() != 0)
        QSKIP("ldd is not available");
    const QByteArray libraries = ldd.readAllStandardOutput();
    // Proves that the list is really that of the Qt program; an empty list would pass the next
    // check without showing anything.
    QVERIFY(libraries.contains("libQt6Core"));
    QVERIFY2(!libraries.contains("libQt6Gui") && !libraries.contains("libQt6Widgets"),
             libraries.constData());
}

void TestCli::readWritesTheConfigurationAsFile()
{
    SimulatedTransmitter transmitter;
    // The sample settings are put into the transmitter as raw bytes, so the values below have
    // passed through the program's own decoding and file writer.
    transmitter.setStoredConfig(configOf(sampleSettings()));
    QTemporaryDir dir;
    // The name is given without an extension on purpose; the file is then looked for as
    // "anlage.zev".
    const CliResult result = runCli(transmitter, {"read", "-o", dir.filePath("anlage")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.isEmpty());
    // ".zev" is added as "Speichern unter" adds it.
    const config::ConfigFileValues values =
        config::parseConfigFile(fileContent(dir.filePath("anlage.zev")));
    QCOMPARE(values.type, QStringLiteral("KORVAX-LED"));
    QCOMPARE(values.rangeIndex, 12);
    QCOMPARE(values.cellConstant, 2);
    QCOMPARE(values.cellConstantTrim, -1.5);
    QCOMPARE(values.relayDelayOff, 250);
    QCOMPARE(values.redUpper, 15.0);
    // The message names the file as it was really written, with the added extension.
    QVERIFY(result.err.contains("anlage.zev"));
}

void TestCli::readAsJsonParsesBack()
{
    SimulatedTransmitter transmitter;
    transmitter.setStoredConfig(configOf(sampleSettings()));
    const CliResult result = runCli(transmitter, {"read", "--json"});
    QCOMPARE(result.exitCode, 0);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(result.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    // "controls" holds plain numbers and switches under the names of the window's controls, for
    // programs; "settings" further down holds the same configuration as shown text, for people.
    const QJsonObject controls = json.value("controls").toObject();
    QCOMPARE(controls.value("CB_Messbereich").toInt(), 12);
    QCOMPARE(controls.value("FSE_ZK").toDouble(), -1.5);
    QCOMPARE(controls.value("FloatSpinEdit_r_max").toDouble(), 15.0);
    QCOMPARE(controls.value("edit_relais_verz_aus").toInt(), 250);
    QCOMPARE(controls.value("CB_Relais_Invert").toBool(), true);

    // Every setting as on its page: the caption and the value with its unit.
    const QJsonArray settings = json.value("settings").toArray();
    // The same 26 settings that "write" compares after reading back.
    QCOMPARE(settings.size(), 26);
    const auto valueOf = [&](const QString& page, const QString& caption) {
        for (const QJsonValue& row : settings)
            if (row["page"].toString() == page && row["caption"].toString() == caption)
                return row["value"].toString();
        return QStringLiteral("<none>");
    };
    QCOMPARE(valueOf("Einstellungen", "Messbereich"), QStringLiteral("20µS"));
    // The number 15.0 from "controls" appears here as on the page: decimal comma, two places and
    // the unit.
    QCOMPARE(valueOf("LEDs", "rot bis:"), QStringLiteral("15,00µS"));
    QCOMPARE(json.value("product").toString(),
             QString::fromWCharArray(SimulatedTransmitter::kProduct));
}

void TestCli::readIntoAnOutputThatCannotBeWrittenExitsFive()
{
    SimulatedTransmitter transmitter;
    QTemporaryDir dir;
    // A plain file in the place of the folder makes the path impossible for any user. A
    // write-protected folder would not stop a test that runs as root.
    writeFile(dir.filePath("ordner"), "a file where a folder should be");
    const CliResult result = runCli(transmitter, {"read", "-o", dir.filePath("ordner/x.zev")});
    QCOMPARE(result.exitCode, 5);
    QVERIFY(result.err.contains("konnte nicht gespeichert werden"));
}

void TestCli::readOntoAFullDiskKeepsTheFileAndExitsFive()
{
    FullDisk disk;
    if (!disk.mounted())
        QSKIP("mounting a small file system needs root");
    const QString path = disk.filePath(QStringLiteral("anlage.zev"));
    SimulatedTransmitter transmitter;
    // The first read happens while there is still room, so a good file exists that the failed one
    // could damage.
    QCOMPARE(runCli(transmitter, {"read", "-o", path}).exitCode, 0);
    const QByteArray before = fileContent(path);
    disk.fill();

    // The second configuration differs from the first; with equal ones an overwritten file would
    // look untouched.
    transmitter.setStoredConfig(configOf(sampleSettings()));
    const CliResult result = runCli(transmitter, {"read", "-o", path});
    QCOMPARE(result.exitCode, 5);
    QVERIFY2(!result.err.contains("Konfiguration gespeichert"), result.err.constData());
    // The old file must survive whole, which rules out emptying it before the new content is
    // safely on the disk.
    QCOMPARE(fileContent(path), before);
    // No half-written temporary file may stay behind beside the old one and the filler.
    QCOMPARE(disk.files(), (QStringList{"anlage.zev", "filler"}));
}

void TestCli::writeThenReadGivesTheFileBack()
{
    SimulatedTransmitter transmitter;
    QTemporaryDir dir;
    const QString first = dir.filePath("first.zev");
    // The conversion gives an optional, which is taken as filled: the sample settings must stay
    // within what a configuration file can express.
    const config::ConfigFileValues values =
        *config::fileValuesOf(sampleSettings(), KORVAX_VERSION).values;
    // The empty first argument means that there is no earlier file whose content would have to be
    // kept.
    writeFile(first, config::updatedConfigFile({}, values));
    const CliResult written = runCli(transmitter, {"write", first});
    QCOMPARE(written.exitCode, 0);
    QVERIFY(written.out.isEmpty());
    QVERIFY(written.err.contains("geprüft"));
    // Compares the bytes held by the device, so a mistake made alike in writing and in reading
    // cannot cancel itself out here.
    QCOMPARE(transmitter.storedConfig(), configOf(sampleSettings()));

    const CliResult read = runCli(transmitter, {"read"});
    QCOMPARE(read.exitCode, 0);
    // Without -o the file goes to standard output. It must equal the written one byte for byte, so
    // neither rounding nor the order of entries may change on the way through the transmitter.
    QCOMPARE(read.out, fileContent(first));
}

void TestCli::anUnpluggedTransmitterExitsThreeWithinTheTimeout()
{
    // The argument false makes a simulated transmitter that is not plugged in, so the search runs
    // until the time given has passed.
    SimulatedTransmitter transmitter(false);
    const CliResult result = runCli(transmitter, {"--timeout", "0.3", "info"});
    QCOMPARE(result.exitCode, 3);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.contains("Kein Transmitter gefunden"));
}

void TestCli::aRefusedOrMissingAnswerExitsFour_data()
{
    // The fault travels through the table as a plain int, which Qt Test can store without
    // registering the enum; the test turns it back into a Kind.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    using Fault = SimulatedTransmitter::Fault;
    // --timeout also bounds the wait for the transmitter to turn up: 3 s leaves a busy
    // machine room to connect before the dropped answer is waited for.
    QTest::newRow("read, answer dropped")
        << int(Fault::DropAnswer) << QStringList{"--timeout", "3", "read"}
        << QStringLiteral("Die Zeit ist abgelaufen");
    QTest::newRow("read, wrong device type")
        << int(Fault::DeviceType) << QStringList{"read"} << QStringLiteral("Falsche Messzelle.");
    QTest::newRow("read, checksum swapped")
        << int(Fault::SwapChecksum) << QStringList{"read", "--json"} << QStringLiteral("CRC Fehler.");
    QTest::newRow("write, error answer")
        << int(Fault::ErrorAnswer) << QStringList{"write"}
        << QStringLiteral("Kommunikationsfehler\nBitte die Konfiguration erneut senden.");
    QTest::newRow("info, version answer dropped")
        << int(Fault::DropAnswer) << QStringList{"--timeout", "3", "info"}
        << QStringLiteral("Die Zeit ist abgelaufen");
}

void TestCli::aRefusedOrMissingAnswerExitsFour()
{
    QFETCH(int, fault);
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QTemporaryDir dir;
    // The data function has no folder to name a file in, so the rows for "write" get theirs here.
    // The file holds just the type and the version, enough to be accepted, so that the
    // transmitter's answer decides the result.
    if (arguments.contains("write")) {
        arguments << dir.filePath("anlage.zev");
        writeFile(arguments.last(),
                  "[Prog]\nType=KORVAX-LED\nVersion=" KORVAX_VERSION "\n");
    }
    SimulatedTransmitter transmitter;
    transmitter.setStoredConfig(configOf(sampleSettings()));
    // Injected before the command starts, so the fault is waiting when the program asks.
    transmitter.injectFault({SimulatedTransmitter::Fault::Kind(fault)});
    const CliResult result = runCli(transmitter, arguments);
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(QString::fromUtf8(result.err).contains(said), result.err.constData());
    // A failed "read" must leave standard output empty, or a redirected file would hold part of a
    // configuration.
    QVERIFY(!arguments.contains("read") || result.out.isEmpty());
}

void TestCli::aFileRefusedExitsFive_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");
    QTest::newRow("another device") << QByteArray("[Prog]\nType=KORVAX-PH\n")
                                    << QStringLiteral("Nicht unterstütztes Gerät KORVAX-PH");
    QTest::newRow("no configuration file") << QByteArray("hello")
                                           << QStringLiteral("ist keine Konfigurationsdatei.");
    // An empty array already stands for "no file" in the test below, so the empty file is written
    // as a single line end.
    QTest::newRow("empty") << QByteArray("\n") << QStringLiteral("ist leer.");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("kann nicht gelesen werden");
}

void TestCli::aFileRefusedExitsFive()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath("fremd.zev");
    // The row "missing" has no content: the file is not made, and the program is given a path that
    // leads nowhere.
    if (!content.isEmpty())
        writeFile(path, content);
    SimulatedTransmitter transmitter;
    const TransmitterModel::StoredConfig before = transmitter.storedConfig();
    const CliResult result = runCli(transmitter, {"write", path});
    QCOMPARE(result.exitCode, 5);
    QVERIFY2(QString::fromUtf8(result.err).contains(said), result.err.constData());
    // A refused file must stop the command before a single report goes out; an unchanged
    // configuration alone would not show that.
    QVERIFY(transmitter.writtenReports().isEmpty());
    QCOMPARE(transmitter.storedConfig(), before);
}

// Escape sequences in a file's texts, a file name or an unknown option are shown, not
// obeyed: "\x1b]0;…" would retitle the terminal, "\x1b[2J" clear it.
void TestCli::controlCharactersReachNoTerminal_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("shown");
    // The expected text holds the escapes written out: byte 0x1B appears as the four characters
    // \x1b, while the printable characters around it stay as they are.
    QTest::newRow("type") << QByteArray("[Prog]\nType=X\x1b]0;pwned\x07\x1b[2J\n") << "fremd.zev"
                          << QStringList() << "X\\x1b]0;pwned\\x07\\x1b[2J";
    // With no content the file is not created, so the message about the unreadable file is what
    // repeats the name.
    QTest::newRow("file name") << QByteArray() << "a\x1b[2Jb.zev" << QStringList() << "a\\x1b[2Jb.zev";
    QTest::newRow("option") << QByteArray() << "x.zev" << QStringList{"--\x1b[31mrot"} << "--\\x1b[31mrot";
    QTest::newRow("C1 control") << QByteArray() << "x.zev" << QStringList{QStringLiteral("--\u009b2J")}
                                << "--\\x9b2J";
}

void TestCli::controlCharactersReachNoTerminal()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);
    QFETCH(QStringList, extra);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    if (!content.isEmpty())
        writeFile(path, content);
    SimulatedTransmitter transmitter;
    const CliResult result = runCli(transmitter, extra + QStringList{"write", path});
    // An unknown option ends with 2, a refused or missing file with 5. The rows cover both ways.
    QVERIFY(result.exitCode == 2 || result.exitCode == 5);
    const QString said = QString::fromUtf8(result.err);
    QVERIFY2(said.contains(shown), result.err.constData());
    // Checked on decoded characters, not on bytes: "ß" is C3 9F in UTF-8, and its second byte
    // would look like a control character. Allowed are the line end, 0x20 to 0x7E and all from
    // 0xA0 on, so a tab or a carriage return fails too.
    for (const QChar c : said)
        QVERIFY2(c == u'\n' || (c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F)),
                 qPrintable(QStringLiteral("control character %1 in: %2").arg(int(c.unicode())).arg(said)));
}

void TestCli::aDifferenceAfterWritingExitsSix()
{
    SimulatedTransmitter transmitter;
    ForgetfulTransmitter forgetful(transmitter);
    QTemporaryDir dir;
    const QString path = dir.filePath("anlage.zev");
    // Only the red points are given, in a range where 4000 µS can be set. The upper one is the
    // value the forgetful transmitter alters.
    writeFile(path, "[Prog]\nType=KORVAX-LED\nVersion=" KORVAX_VERSION
              "\n[Device]\nMessbereich=5\n[LED]\nrot_von=2000\nrot_bis=4000\n");
    // The wrapper is handed over, not the transmitter: the write itself is acknowledged as usual
    // and only the read-back shows the difference.
    const CliResult result = runCli(forgetful, {"write", path});
    QCOMPARE(result.exitCode, 6);
    const QString err = QString::fromUtf8(result.err);
    QVERIFY2(err.contains(QStringLiteral("1 von 26 Einstellungen unterscheiden sich.")),
             qPrintable(err));
    // Only the changed setting is listed: 4000 µS travel as 40000, the device holds 40256.
    QVERIFY2(err.contains(QStringLiteral("LEDs / rot bis: Transmitter 4.026µS, Datei 4.000µS")),
             qPrintable(err));
    // The blanks and slash stand between page and caption, so their count is the number of
    // settings listed.
    QCOMPARE(err.count(QStringLiteral(" / ")), 1);
}

void TestCli::monitorPrintsLiveLinesAndCsvRows()
{
    SimulatedTransmitter transmitter;
    QTemporaryDir dir;
    const QString csv = dir.filePath("verlauf.csv");
    const CliResult result = runCli(transmitter, {"monitor", "--count", "2", "--csv", csv});
    QCOMPARE(result.exitCode, 0);
    QStringList lines = QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts);
    // The head line and the two measurements asked for.
    QCOMPARE(lines.size(), 3);
    // A head line naming the columns as the recording does; its columns in the same order.
    QCOMPARE(lines.takeFirst(), view::csvHeader().replace(';', '\t') + QStringLiteral("\tShunt"));
    // The head line was taken out above, so only measurements remain. They have the recording's
    // seven columns and the shunt as an eighth; the first field is counted but its content is not
    // checked.
    for (const QString& line : std::as_const(lines)) {
        const QStringList fields = line.split('\t');
        QCOMPARE(fields.size(), 8);
        QVERIFY2(fields[1].endsWith(QStringLiteral(" °C")), qPrintable(line));
        QVERIFY2(fields[2].endsWith(QStringLiteral(" µS")), qPrintable(line));
        QVERIFY2(fields[3].endsWith(QStringLiteral(" µS")), qPrintable(line));
        QVERIFY2(fields[4].endsWith(QStringLiteral(" Ohm")), qPrintable(line));
        // No configuration was set, so this range and the cell constant are those the simulator
        // starts with.
        QCOMPARE(fields[5], QStringLiteral("Messbereich: 0..5.000µS"));
        QCOMPARE(fields[6], QStringLiteral("ZK: 1"));
        QVERIFY2(fields[7].startsWith(QStringLiteral("Int. Shunt: ")), qPrintable(line));
    }
    const QByteArray content = fileContent(csv);
    // The recording begins with the three bytes of the UTF-8 byte order mark; they are cut off
    // below, or the first heading would not compare equal.
    QVERIFY(content.startsWith("\xEF\xBB\xBF"));
    const QStringList rows =
        QString::fromUtf8(content.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.first(), view::csvHeader());
    QCOMPARE(view::parseCsvLine(rows[1]).size(), view::parseCsvLine(rows[0]).size());

    // Ctrl+C in-process: the flag ends the monitor at its next look.
    QTimer::singleShot(1500, [] { cli::stopRequested() = true; });
    const CliResult stopped = runCli(transmitter, {"monitor"});
    QCOMPARE(stopped.exitCode, 0);
    QVERIFY(!stopped.out.isEmpty());
}

// A measurement answer of `length` naming the configuration checksum 0xBEEF, the live
// values all zero.
static QByteArray measurementNamingBeef(int length)
{
    // The second byte only states the length; eight bytes are supplied whatever it says. The
    // checksum stands low byte first, EF BE for 0xBEEF. The explicit 6 is needed because the text
    // begins with a zero byte, at which a plain string would end.
    return QByteArray("C", 1) + char(length) + QByteArray("\0M\x01\x01\xEF\xBE", 6);
}

// The first measurement that passes every check gives the reference checksum; one that
// fails a check gives none. A later change of the checksum is said once, and the newer
// checksum becomes the reference.
void TestCli::monitorTakesItsReferenceFromCheckedAnswersOnly()
{
    SimulatedTransmitter transmitter;
    // Waiting before anything is asked: a measurement one byte short.
    transmitter.queueInputReport(measurementNamingBeef(28));
    const CliResult shortFirst = runCli(transmitter, {"monitor", "--count", "2"});
    QCOMPARE(shortFirst.exitCode, 0);
    // Had the short answer set the reference to BEEF, the next proper measurement would differ
    // from it and a change would be reported. Silence shows that it was ignored.
    QVERIFY2(shortFirst.err.isEmpty(), shortFirst.err.constData());
    // The short answer does not count towards --count either: the head line and two proper
    // measurements are printed.
    QCOMPARE(QString::fromUtf8(shortFirst.out).split('\n', Qt::SkipEmptyParts).size(), 1 + 2);

    // The same answer, now with the right length, passes the checks and becomes the reference. The
    // simulator's own measurement after it carries another checksum, so the change is reported
    // with BEEF as the earlier one.
    transmitter.queueInputReport(measurementNamingBeef(29));
    const CliResult changed = runCli(transmitter, {"monitor", "--count", "2"});
    QCOMPARE(changed.exitCode, 0);
    const QString said = QString::fromUtf8(changed.err);
    QCOMPARE(said.count(QStringLiteral("Die Konfiguration im Transmitter hat sich geändert")), 1);
    QVERIFY2(said.contains(QStringLiteral("vorher BEEF")), qPrintable(said));
    QCOMPARE(QString::fromUtf8(changed.out).split('\n', Qt::SkipEmptyParts).size(), 1 + 2);
}

// Creates a QCoreApplication, which is enough for timers and processes and needs no display. The
// two test functions after this line are declared in the class, so they may be defined after main.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

// The trace of "write": the configuration frame out, its acknowledgement in, the read-back
// request out and the configuration in, each whole and in this order, under a head that
// names the command-line tool.
void TestCli::traceHoldsEveryReportOfAWrite()
{
    SimulatedTransmitter transmitter;
    QTemporaryDir dir;
    const QString file = dir.filePath("anlage.zev");
    writeFile(file, config::updatedConfigFile(
                        {}, *config::fileValuesOf(sampleSettings(), KORVAX_VERSION).values));
    const QString tracePath = dir.filePath("trace.txt");
    const CliResult result = runCli(transmitter, {"--trace", tracePath, "write", file});
    QCOMPARE(result.exitCode, 0);

    const tracetest::TraceFile trace = tracetest::readTrace(tracePath);
    // Checks the form of the whole trace before its content, so a malformed line is reported as
    // such and not as a missing report.
    QVERIFY2(trace.problems.isEmpty(), qPrintable(trace.problems.join(QLatin1Char('\n'))));
    QCOMPARE(trace.heads(), 1);
    QVERIFY(trace.lines.contains(QStringLiteral("# program: korvax-led-cli " KORVAX_VERSION)));
    QStringList reports;
    QList<QByteArray> written;
    for (const tracetest::Entry& e : trace.reports()) {
        // The trace shows reports at their full 64 bytes, not just the part in use.
        QCOMPARE(e.bytes.size(), 64);
        reports << e.direction + e.kind;
        if (e.direction == QLatin1String("->"))
            written << e.bytes;
    }
    // An arrow to the right is a report to the transmitter, one to the left an answer. A joined
    // string checks number, kind and order in one comparison, and a failure prints the sequence.
    QCOMPARE(reports.join(QLatin1Char(' ')), QStringLiteral("->W <-s ->R <-S"));
    // What went out is what the simulated transmitter received, byte for byte.
    QCOMPARE(written, transmitter.writtenReports());
}

void TestCli::aTraceThatCannotBeWrittenIsSaidAndTheCommandGoesOn()
{
    SimulatedTransmitter transmitter;
    transmitter.setStoredConfig(configOf(sampleSettings()));
    QTemporaryDir dir;
    // The trace cannot be created because its folder is a plain file, while the transmitter and
    // standard output work as usual.
    writeFile(dir.filePath("ordner"), "a file where a folder should be");
    const QString tracePath = dir.filePath("ordner/trace.txt");
    const CliResult result = runCli(transmitter, {"read", "--trace", tracePath});
    // The trace is an extra: losing it costs a message, while the command still delivers its
    // result and its normal exit code.
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.startsWith("[Prog]"));
    // Said once, although more than one report would have gone into the trace.
    QCOMPARE(result.err.count("Mitschnitt"), 1);
    QVERIFY(result.err.contains(tracePath.toUtf8()));
}
