// The command-line tool holds exactly the window's settings: "read" writes the file that
// "Lesen" then "Speichern" writes in the window, and "write" sends the frame that "Öffnen"
// then "Schreiben" sends, for frames and files whose values lie off the edits' grid,
// outside their limits, or are pushed by the minimum span. Each side runs against its own
// simulated transmitter through its real path.

#include "CliRun.h"
#include "ConfigFileHelpers.h"
#include "FrameBytes.h"
#include "MenuClick.h"
#include "SampleSettings.h"
#include "SimulatedWindows.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "cli/CliRunner.h"
#include "pages/ConfigFileActions.h"
#include "pages/SettingsPages.h"
#include "settings/SettingsModel.h"
#include "sim/SimulatedTransmitter.h"
#include "tools/TForm5.h"
#include "view/LogView.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using configfiletest::fileContent;
using configfiletest::writeFile;
using frametest::putLe32;
using protocol::HidReport;
using sim::TransmitterModel;

Q_DECLARE_METATYPE(TransmitterModel::StoredConfig)

namespace {

// A frame of `settings` with raw bytes changed afterwards (device values the window would
// never build itself).
HidReport frameWith(const config::DeviceSettings& settings,
                    std::initializer_list<std::pair<int, qint64>> fields,
                    std::initializer_list<std::pair<int, int>> bytes = {})
{
    HidReport frame = frameOf(settings);
    for (const auto& [at, value] : fields)
        putLe32(frame, at, value);
    for (const auto& [at, value] : bytes)
        frame[size_t(at)] = quint8(value);
    return frame;
}

// The main window against its own simulated transmitter, which holds `stored` if given.
struct WindowSide : SimulatedWindows {
    explicit WindowSide(const TransmitterModel::StoredConfig* stored = nullptr)
    {
        if (stored)
            transmitter.setStoredConfig(*stored);
    }
};

// The refresh lines of `log` that start with `prefix`, without those of paints and timers,
// which come whenever the window happens to repaint.
QStringList refreshLines(const QStringList& log, const QString& prefix)
{
    static const QStringList incidental{"UpdatePanel von: Panel_LFPaint",
                                        "UpdatePanel von: Panel_TemperaturPaint",
                                        "UpdatePanel von: StartTimer"};
    QStringList lines;
    for (const QString& line : log)
        if (line.startsWith(prefix) && !incidental.contains(line))
            lines << line;
    return lines;
}

// The configuration frame among what was written, the last one.
std::optional<QByteArray> lastFrameWritten(const sim::SimulatedTransmitter& transmitter)
{
    const QList<QByteArray> written = transmitter.writtenReports();
    for (auto it = written.rbegin(); it != written.rend(); ++it)
        if (it->size() > 3 && it->at(3) == 'W')
            return *it;
    return std::nullopt;
}

}  // namespace

class TestCliEquivalence : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestHome::preferences()->clear();
        messages_.clear();
    }

    void readGivesTheFileOfLesenThenSpeichern_data();
    void readGivesTheFileOfLesenThenSpeichern();
    void writeSendsTheFrameOfOeffnenThenSchreiben_data();
    void writeSendsTheFrameOfOeffnenThenSchreiben();
    void aDelayTheFrameCannotCarryIsSentByNeither();

private:
    // "Öffnen" of `path` in the window, then "Schreiben"; the frame it wrote. What the
    // window told the operator is added to messages_.
    std::optional<QByteArray> windowWrites(const QString& path);

    TestHome home_;
    QStringList messages_;
};

void TestCliEquivalence::readGivesTheFileOfLesenThenSpeichern_data()
{
    QTest::addColumn<TransmitterModel::StoredConfig>("stored");
    using config::DeviceSettings;
    const DeviceSettings defaults;
    DeviceSettings tenMicro = sampleSettings();
    tenMicro.CB_Messbereich = 13;  // "10µS", two decimals, span 0,1

    QTest::newRow("defaults") << storedOf(frameOf(defaults));
    QTest::newRow("sample") << storedOf(frameOf(sampleSettings()));
    // 2000,5 µS and 4499,5 µS: between what "5.000µS" shows (no decimals).
    QTest::newRow("off the grid") << storedOf(frameWith(defaults, {{15, 20005}, {27, 29995}}));
    // 6000 µS above the full scale; a negative lower point below 0.
    QTest::newRow("out of limits") << storedOf(frameWith(defaults, {{19, 60000}, {23, -500}}));
    // Red lower at full scale (its limit is 10 below), green 3000..3005 (span 10).
    QTest::newRow("pushed by the span")
        << storedOf(frameWith(defaults, {{15, 50000}, {23, 30000}, {27, 30050}}));
    // Red 4980,4..4990 µS: what "5.000µS" shows of the lower point (4980) keeps the span,
    // so nothing is pushed and the lower point travels as read.
    QTest::newRow("pushed or not, off the grid")
        << storedOf(frameWith(defaults, {{15, 49804}, {19, 49900}}));
    // Red 0,50..0,50 µS with ZK 001 in "10µS": the upper point moves up by 0,1.
    QTest::newRow("pushed, two decimals")
        << storedOf(frameWith(tenMicro, {{15, 500}, {19, 500}}));
    // Relay 1685,5..1694,5 µS: halves of the whole units the frame carries them in.
    QTest::newRow("relay between whole units")
        << storedOf(frameWith(defaults, {{43, 16855}, {47, 16945}}));
    // Sounder 0,5..1,5 µS with ZK 001 in "10µS": halves again, though the edits show two
    // decimals.
    QTest::newRow("sounder between whole units, two decimals")
        << storedOf(frameWith(tenMicro, {{32, 500}, {36, 1500}}));
    // "50µS" with ZK 001: green 31,925..32,025 µS, exactly the span apart as held.
    DeviceSettings fiftyMicro = defaults;
    fiftyMicro.CB_Messbereich = 11;
    fiftyMicro.cellConstant = 2;
    QTest::newRow("held values exactly one span apart")
        << storedOf(frameWith(fiftyMicro, {{23, 31925}, {27, 32025}}));
    // Red 1995,5..2000,5 µS in "5.000µS": the lower point is pushed to 1990,5 µS.
    QTest::newRow("pushed to a held half")
        << storedOf(frameWith(defaults, {{15, 19955}, {19, 20005}}));
    DeviceSettings temperature = tenMicro;
    temperature.CB_relias_quelle = 1;
    temperature.FloatSpinEdit_relais_min = 20;
    temperature.FloatSpinEdit_relais_max = 50;
    QTest::newRow("relay on temperature, small range") << storedOf(frameOf(temperature));
    DeviceSettings pulses = defaults;
    pulses.CB_relais_funktion = 1;
    pulses.CB_Relais_Invert = true;
    QTest::newRow("relay pulses") << storedOf(frameOf(pulses));
    // Cell-constant code 11, function and span code 3, range byte 25: lists stay.
    QTest::newRow("codes that name nothing")
        << storedOf(frameWith(sampleSettings(), {}, {{6, 0x06}, {7, 25}, {42, 0x06}, {53, 0x07}}));
    // "200mS" with "ZK 01": the range forces "ZK 1" before the points are converted.
    QTest::newRow("forced cell constant")
        << storedOf(frameWith(defaults, {{15, 123456}}, {{6, 0x02}, {7, 0}}));
    QRandomGenerator random(18);
    for (const int range : {0, 2, 7, 8, 10, 11, 14, 19}) {
        QTest::addRow("random off the grid, range %d", range)
            << configOf(offGridSettings(random, range));
    }
}

void TestCliEquivalence::readGivesTheFileOfLesenThenSpeichern()
{
    QFETCH(TransmitterModel::StoredConfig, stored);
    QTemporaryDir dir;
    const QString windowFile = dir.filePath(QStringLiteral("window.zev"));
    const QString cliFile = dir.filePath(QStringLiteral("cli.zev"));

    {
        WindowSide window(&stored);
        QVERIFY(window.connected);
        // The refreshes' tags go to the log window.
        const auto traceText = [&window] {
            return window.windows->Form5().findChild<LogView*>(QStringLiteral("MemoLog"))->toPlainText();
        };
        const qsizetype traceBefore = traceText().size();
        window.click("BtnLesen");
        QVERIFY(QTest::qWaitFor([&] { return window.log().contains(QStringLiteral("CRC OK:")); },
                                kWaitMs));
        QTest::qWait(50);  // the load and its refresh run in the same hand-off

        // The settings model runs the same refreshes, in the same order, for the same answer.
        config::SettingsModel model;
        QStringList modelLog;
        model.refreshing = [&modelLog](const QString& tag) {
            modelLog << QStringLiteral("UpdatePanel von: ") + tag;
        };
        model.logLine = [&modelLog](const QString& line) { modelLog << line; };
        HidReport answer{};
        std::copy(stored.begin(), stored.end(), answer.begin() + TransmitterModel::kConfigFirst);
        model.loadConfigFrame(answer);
        model.updatePanel(QStringLiteral("EasyHID1RecvData"));
        // (Each refresh also writes "UpdateDaten aufruf" to the window's own log, paints
        // included, which the log does not tell apart.)
        const QStringList windowTrace = traceText().mid(traceBefore).split(QLatin1Char('\n'));
        const QString tag = QStringLiteral("UpdatePanel von: ");
        QCOMPARE(refreshLines(windowTrace, tag), refreshLines(modelLog, tag));
        QCOMPARE(modelLog.count(QStringLiteral("UpdateDaten aufruf")), refreshLines(modelLog, tag).size());
        window.dialogs.chosenFile = windowFile;
        chooseMenuItem(window.form(), "Speichernunter1");
        QVERIFY2(window.messages.isEmpty(), qPrintable(window.messages.join('\n')));
    }

    sim::SimulatedTransmitter transmitter;
    transmitter.setStoredConfig(stored);
    const CliResult cli = runCli(transmitter, {"read", "-o", cliFile});
    QVERIFY2(cli.exitCode == 0, cli.err.constData());

    QVERIFY(fileContent(windowFile).startsWith("[Prog]"));
    QCOMPARE(fileContent(cliFile), fileContent(windowFile));

    // Without -o the same bytes go to standard output.
    const CliResult toStdout = runCli(transmitter, {"read"});
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, fileContent(windowFile));
}

void TestCliEquivalence::writeSendsTheFrameOfOeffnenThenSchreiben_data()
{
    QTest::addColumn<QByteArray>("content");
    const auto file = [](const QByteArray& version, const QByteArray& device,
                         const QByteArray& rest) {
        return "[Prog]\nType=KORVAX-LED\nVersion=" + version + "\n[Device]\n" + device + rest;
    };
    const QByteArray current = KORVAX_VERSION;
    QTest::newRow("fresh start")
        << file(current,
                "Version=1\nZellenkonstante=0\nMessbereich=5\nZKabw=0\nTK_Nat=1\nTK_Lin=0\n"
                "LinWert=0\nRef20=0\nRef25=1\n",
                "[LED]\nrot_von=2000\nrot_bis=5000\ngruen_von=0\ngruen_bis=3000\n[RELAIS1]\n"
                "quelle=0\nFunktion=0\nvon=4500\nbis=5000\nVerzEin=0\nVerzAus=0\nInvertiert=0\n"
                "[PIEZO]\nAktiv=1\nVon=4500\nBis=5000\nVerzEin=0\nVerzAus=0\nAlarmfunktion=0\n"
                "[ANALOG1]\nQuelle=1\nScale=0\n");
    QTest::newRow("off the grid")
        << file(current, "Messbereich=5\nZKabw=1,25\nLinWert=2,44\n",
                "[LED]\nrot_von=2000,5\nrot_bis=4999,4\n[PIEZO]\nVon=4500,5\nBis=4999,5\n");
    QTest::newRow("out of limits")
        << file(current, "Messbereich=5\nZKabw=-20\nLinWert=9\n",
                "[LED]\nrot_von=-3\nrot_bis=9000\n[RELAIS1]\nvon=7000\nbis=8000\n");
    QTest::newRow("pushed by the span")
        << file(current, "Messbereich=5\n",
                "[LED]\nrot_von=5000\nrot_bis=5000\ngruen_von=3000\ngruen_bis=3000\n"
                "[PIEZO]\nVon=100\nBis=95\n");
    QTest::newRow("pushed or not, off the grid")
        << file(current, "Messbereich=5\n", "[LED]\nrot_von=4980,4\nrot_bis=4990\n");
    QTest::newRow("two decimals, forced cell constant")
        << file(current, "Zellenkonstante=0\nMessbereich=12\n",
                "[LED]\nrot_von=5,555\nrot_bis=5,6\ngruen_von=0,014\ngruen_bis=0,02\n"
                "[RELAIS1]\nvon=3,333\nbis=3,35\n");
    QTest::newRow("relay on temperature, small range")
        << file(current, "Zellenkonstante=2\nMessbereich=13\n",
                "[RELAIS1]\nquelle=1\nvon=20\nbis=50\n");
    QTest::newRow("relay pulses")
        << file(current, "Messbereich=9\n", "[RELAIS1]\nFunktion=1\nInvertiert=1\nVerzEin=7\n");
    QTest::newRow("keys missing") << file(current, "", "");
    QTest::newRow("another program version")
        << file("1.0.0.9", "Messbereich=8\nZellenkonstante=1\n", "[LED]\nrot_von=450,5\n");
    QTest::newRow("both radio buttons off, both on")
        << file(current, "Messbereich=5\nRef20=0\nRef25=0\nTK_Nat=1\nTK_Lin=1\n", "");
    QTest::newRow("range the list does not hold")
        << file(current, "Messbereich=33\nZellenkonstante=2\n", "[ANALOG1]\nQuelle=7\nScale=1\n");
}

std::optional<QByteArray> TestCliEquivalence::windowWrites(const QString& path)
{
    WindowSide window;
    if (!window.connected)
        return std::nullopt;
    window.dialogs.chosenFile = path;
    chooseMenuItem(window.form(), "ffnen1");
    window.form().setAutoGetActive(false);
    window.transmitter.clearWrittenReports();
    window.click("BtnSchreiben");
    QTest::qWait(300);  // a frame, if one is sent, is written at once
    messages_ << window.messages;
    return lastFrameWritten(window.transmitter);
}

void TestCliEquivalence::writeSendsTheFrameOfOeffnenThenSchreiben()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anlage.zev"));
    writeFile(path, content);

    const std::optional<QByteArray> windowFrame = windowWrites(path);
    QVERIFY(windowFrame);

    sim::SimulatedTransmitter transmitter;
    const CliResult cli = runCli(transmitter, {"write", path});
    QVERIFY2(cli.exitCode == 0, cli.err.constData());
    const std::optional<QByteArray> cliFrame = lastFrameWritten(transmitter);
    QVERIFY(cliFrame);
    QCOMPARE(cliFrame->toHex(' '), windowFrame->toHex(' '));
    // The transmitter now holds what was sent.
    QVERIFY(QByteArray(reinterpret_cast<const char*>(transmitter.storedConfig().data()),
                       TransmitterModel::kConfigLength)
            == windowFrame->mid(TransmitterModel::kConfigFirst, TransmitterModel::kConfigLength));
    // The version warning of "Öffnen" comes on standard error, loading goes on.
    QCOMPARE(cli.err.contains("Die Version der Konfig stimmt nicht"),
             messages_.join('\n').contains(QStringLiteral("Die Version der Konfig stimmt nicht")));
}

void TestCliEquivalence::aDelayTheFrameCannotCarryIsSentByNeither()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("verzoegerung.zev"));
    writeFile(path, "[Prog]\nType=KORVAX-LED\nVersion=" KORVAX_VERSION
                    "\n[RELAIS1]\nVerzEin=300\n");

    QVERIFY(!windowWrites(path));
    QVERIFY(messages_.join('\n').contains(QStringLiteral("Einschaltverzögerung des Relais")));

    sim::SimulatedTransmitter transmitter;
    const CliResult cli = runCli(transmitter, {"write", path});
    QCOMPARE(cli.exitCode, 5);
    QVERIFY(!lastFrameWritten(transmitter));
    QVERIFY(cli.err.contains("Einschaltverzögerung des Relais"));
}

QTEST_MAIN(TestCliEquivalence)
#include "tst_cliequivalence.moc"
