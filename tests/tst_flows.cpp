// Reading, writing and measuring end to end: the real windows, offscreen, against the
// simulated transmitter.

#include "FrameBytes.h"
#include "MessageBoxClick.h"
#include "SampleSettings.h"
#include "SimulatedWindows.h"
#include "TestHome.h"
#include "app/AppWindows.h"
#include "app/Preferences.h"
#include "app/TForm1.h"
#include "pages/SettingsPages.h"
#include "protocol/AnswerHandler.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"
#include "sim/SimulatedTransmitter.h"
#include "text/NumberFormat.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "tools/TForm5.h"
#include "view/LivePage.h"
#include "view/LogView.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using sim::SimulatedTransmitter;

namespace {

// The windows against a simulated transmitter, with the progress dialog and the waits of
// the exchanges.
struct Bench : SimulatedWindows {
    // Ordinary operation is `intern` 0. Tests that need a service value pass a non-zero one, which
    // changes when polling comes back after an exchange, see writeIsAcknowledged.
    explicit Bench(int intern = 0) : SimulatedWindows(intern) {}

    TForm2& dialog() { return windows->Form2(); }
    // Empty parts are kept, so an empty log gives a list with one empty line, and a closing line
    // break would count as a further line.
    QStringList logLines() { return log().split(QLatin1Char('\n')); }
    // Waits until the link has handed `count` more reports to the window.
    bool handled(QSignalSpy& reports, int count)
    {
        // An event loop of its own: polling with pauses would wait a pause per report.
        const qsizetype target = reports.size() + count;
        // Reports reach this thread only while it runs an event loop. Calling this right after
        // queueing therefore misses none: with 3 reports in the spy and `count` 1 the target is 4.
        QEventLoop loop;
        // The timer ends the wait when reports stay out. The size check at the end then returns
        // false, so callers have to test the result.
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        // The callers' spies listen to OnRecvData, which the link emits before OnRecvText in the
        // same hand-off. By the time this slot runs, the spy already holds the report. Using the
        // loop as context drops the connection when the loop goes out of scope, so the captured
        // references cannot outlive the locals.
        QObject::connect(form().EasyHID1, &hid::TEasyHID::OnRecvText, &loop, [&] {
            if (reports.size() >= target)
                loop.quit();
        });
        // Nothing has run since the target was set, so this skips the wait just for a `count` of
        // zero. Without it such a call would sit out the whole time limit.
        if (reports.size() < target)
            loop.exec();
        return reports.size() >= target;
    }
    QString label(const char* name) { return child<QLabel>(name)->text(); }
    // These are the settings the window holds, not the rounded texts in its edits. They are
    // returned by value, so a result kept as "before" stays unchanged while the window goes on.
    config::DeviceSettings shown() { return form().heldSettings().settings(); }
};

}  // namespace

// Each test builds its own Bench, so windows, transmitter and log start anew; the preferences in
// the test home are what the tests share. A finished exchange is recognised by the progress dialog
// hiding itself. After a failure the dialog stays open, so the tests for failures wait for its
// text or its error list instead.
class TestFlows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row, so before any Bench is
    // built. Preferences saved by one test would otherwise shape the windows of the next.
    void init() { TestHome::preferences()->clear(); }

    void readLoadsTheDeviceSettings()
    {
        Bench bench(7);  // a non-zero service value: polling still comes back after a read
        QVERIFY(bench.connected);
        bench.transmitter.setStoredConfig(configOf(sampleSettings()));
        // The delay holds the answer back long enough to check the open dialog and the stopped
        // polling. An immediate answer could close the dialog before those checks.
        bench.transmitter.setAnswerDelay(300);
        bench.click("BtnLesen");
        QVERIFY(bench.dialog().isVisible());
        QCOMPARE(bench.dialog().Label1->text(), QStringLiteral("Lese Konfiguration"));
        QVERIFY(!bench.form().AutoGetActive());

        // A failed read leaves the dialog open, so its hiding within the time limit already means
        // that the answer was accepted.
        QTRY_VERIFY_WITH_TIMEOUT(bench.dialog().isHidden(), kWaitMs);
        QCOMPARE(bench.shown(), sampleSettings());
        QCOMPARE(bench.form().statusBar()->currentMessage(), QStringLiteral("Konfiguration gelesen"));
        QVERIFY(bench.form().AutoGetActive());
        QVERIFY(bench.log().contains(QStringLiteral("CRC OK:")));
        QVERIFY(bench.windows->Form5().MemoLog->toPlainText().contains(
            QStringLiteral("UpdatePanel von: EasyHID1RecvData")));
    }

    void writeIsAcknowledged_data()
    {
        // After a write, polling resumes if the service value is 0 and stays off with 7. After a
        // read it resumes even with 7, as readLoadsTheDeviceSettings shows.
        QTest::addColumn<int>("intern");
        QTest::addColumn<bool>("pollingAfter");
        QTest::newRow("ordinary") << 0 << true;
        QTest::newRow("service value set") << 7 << false;
    }

    void writeIsAcknowledged()
    {
        QFETCH(int, intern);
        QFETCH(bool, pollingAfter);
        Bench bench(intern);
        QVERIFY(bench.connected);
        bench.form().findChild<QComboBox*>("CB_Messbereich")->setCurrentIndex(9);
        // Polling is switched on after the edit and just before the click, so finding it off below
        // is the effect of "Schreiben" and not of the change of range.
        bench.form().setAutoGetActive(true);
        bench.click("BtnSchreiben");
        QVERIFY(!bench.form().AutoGetActive());
        QCOMPARE(bench.dialog().Label1->text(), QStringLiteral("Schreibe Konfiguration"));
        QTRY_VERIFY_WITH_TIMEOUT(bench.dialog().isHidden(), kWaitMs);
        QCOMPARE(bench.form().statusBar()->currentMessage(), QStringLiteral("Konfiguration geschrieben"));
        QCOMPARE(bench.form().AutoGetActive(), pollingAfter);
        // Both sides are compared in encoded form: what the transmitter stored against what the
        // window's settings encode to. A field lost on the way to the device would show here.
        QCOMPARE(bench.transmitter.storedConfig(), configOf(bench.shown()));
        // The log begins with the write itself, so lines from before the click are gone.
        // logHoldsEveryLineOfAnExchange relies on this too.
        QVERIFY(bench.log().startsWith(QStringLiteral("Sende Config:")));
        QVERIFY(bench.log().contains(QStringLiteral("Config Senden empfangen")));
    }

    // Without a transmitter both buttons say why they cannot act, in their tool tips and,
    // when clicked, in the status line; nothing opens and nothing is sent.
    void transfersWithoutATransmitterSaySo_data()
    {
        QTest::addColumn<QString>("button");
        // Qt Test turns a C string streamed into a row into a QString, which is why these literals
        // fit the QString column.
        QTest::newRow("Lesen") << "BtnLesen";
        QTest::newRow("Schreiben") << "BtnSchreiben";
    }

    void transfersWithoutATransmitterSaySo()
    {
        QFETCH(QString, button);
        Bench bench;
        QVERIFY(bench.connected);
        auto* pushButton = bench.child<QPushButton>(qPrintable(button));
        QCOMPARE(pushButton->toolTip(), QString());
        bench.transmitter.unplug();
        // The link notices the unplug in its reader thread and reports it through the event loop,
        // so the state has to be waited for before the tool tip can be checked.
        QVERIFY(QTest::qWaitFor([&] { return !bench.form().EasyHID1->IsConnected(); }, kWaitMs));
        QCOMPARE(pushButton->toolTip(), QStringLiteral("Kein Transmitter verbunden"));
        // Counted after the loss was noticed, so reports sent while the device was still connected
        // do not matter. Any increase after this comes from the click.
        const qsizetype written = bench.transmitter.writtenReports().size();

        bench.click(qPrintable(button));
        QCOMPARE(bench.form().statusBar()->currentMessage(), QStringLiteral("Kein Transmitter verbunden"));
        QVERIFY(bench.dialog().isHidden());
        QVERIFY(bench.messages.isEmpty());
        QCOMPARE(bench.transmitter.writtenReports().size(), written);

        bench.transmitter.plug();
        QVERIFY(QTest::qWaitFor([&] { return bench.form().EasyHID1->IsConnected(); }, kWaitMs));
        // The same button recovers after the replug: the hint goes away without the window being
        // rebuilt.
        QCOMPARE(pushButton->toolTip(), QString());
    }

    // "Lesen" over changed settings asks first; "Abbrechen" keeps them and reads nothing.
    void lesenAsksBeforeChangedSettingsAreReplaced()
    {
        Bench bench;
        QVERIFY(bench.connected);
        auto* range = bench.child<QComboBox>("CB_Messbereich");
        // The page has to be in front first, because a control on a hidden page cannot take the
        // focus or the key press that follow.
        QVERIFY(bench.showPage(QStringLiteral("Einstellungen")));
        range->setFocus(Qt::TabFocusReason);
        // A key press changes the range the way an operator does, so the window sees an edit by
        // hand and has something to ask about.
        QTest::keyClick(range, Qt::Key_Down);
        const int changed = range->currentIndex();
        const qsizetype written = bench.transmitter.writtenReports().size();
        bench.dialogs.toolkitQuestions = true;
        {
            // The clicker must exist before "Lesen" is clicked. Its text is read right after the
            // click returns, so the question has to be asked and answered within that click.
            MessageBoxClick box(QStringLiteral("Abbrechen"));
            bench.click("BtnLesen");
            QVERIFY(!box.text().isEmpty());
        }
        QCOMPARE(bench.transmitter.writtenReports().size(), written);
        QVERIFY(bench.dialog().isHidden());
        QCOMPARE(range->currentIndex(), changed);
    }

    void noAnswerTimesOut()
    {
        Bench bench;
        QVERIFY(bench.connected);
        // The fault is set before the click so that it meets the answer to this read.
        bench.transmitter.injectFault({SimulatedTransmitter::Fault::DropAnswer});
        bench.click("BtnLesen");
        QTRY_COMPARE_WITH_TIMEOUT(bench.dialog().Label1->text(),
                                  QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem."), kWaitMs);
        // The dialog gives up after 30 ticks, with the progress bar filled to its end. It then
        // stays open with its message, and polling stays off, unlike after a successful read.
        QCOMPARE(bench.dialog().TickCount(), 30);
        QCOMPARE(bench.dialog().ProgressBar1->value(), bench.dialog().ProgressBar1->maximum());
        QVERIFY(bench.dialog().isVisible());
        QVERIFY(!bench.form().AutoGetActive());
    }

    void faultyAnswersFailTheDialogAndChangeNoControl_data()
    {
        // The kind travels as an int and is cast back in the test. `value` matters to the rows for
        // length and device type, and `detail` holds either two bytes or none.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("dialogText");
        using F = SimulatedTransmitter::Fault;
        QTest::newRow("E") << int(F::ErrorAnswer) << 0 << QByteArray() << "Kommunikationsfehler"
                           << "Kommunikationsfehler\nBitte die Konfiguration erneut senden.";
        // The answer's kind is 'C' and the two detail bytes are 'R' and 'C', so together they read
        // "CRC". The next row keeps the kind but changes the details, which has to end in the
        // general message.
        QTest::newRow("C R C") << int(F::DetailError) << 0 << QByteArray("RC")
                               << "Übertragungsproblem / CRC Fehler auf der Empfängerseite"
                               << "CRC Fehler bei der KORVAX.\nBitte die Konfiguration erneut senden.";
        QTest::newRow("C other") << int(F::DetailError) << 0 << QByteArray("XY") << "Fehler unbekannt"
                                 << "Kommunikationsfehler\nBitte die Konfiguration erneut senden.";
        QTest::newRow("length 56") << int(F::Length) << 56 << QByteArray()
                                   << "Länge NOK: Erwartet 57, empfangen: 56"
                                   << "Die Länge der Antwort stimmt nicht. Erwartet: 57, empfangen: 56";
        QTest::newRow("device type 2") << int(F::DeviceType) << 2 << QByteArray() << "Gerätetyp NOK"
                                       << "Falsche Messzelle.";
        // The dialog text stops after "Erwartet: " because checksum values follow. The test
        // compares just the beginning, while the log line has to match in full.
        QTest::newRow("swapped checksum") << int(F::SwapChecksum) << 0 << QByteArray() << "!!! CRC Fehler !!!"
                                          << "CRC Fehler. \nErwartet: ";
    }

    void faultyAnswersFailTheDialogAndChangeNoControl()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QByteArray, detail);
        QFETCH(QString, logLine);
        QFETCH(QString, dialogText);
        Bench bench;
        QVERIFY(bench.connected);
        // The device holds other settings than the window, so a faulty answer that was taken over
        // after all would show as a difference from `before`.
        bench.transmitter.setStoredConfig(configOf(sampleSettings()));
        const config::DeviceSettings before = bench.shown();
        SimulatedTransmitter::Fault fault{static_cast<SimulatedTransmitter::Fault::Kind>(kind), value};
        // Rows without details leave the fault's own defaults in place; indexing an empty array
        // here would be out of range.
        if (detail.size() == 2) {
            fault.detail1 = detail[0];
            fault.detail2 = detail[1];
        }
        bench.transmitter.injectFault(fault);
        bench.click("BtnLesen");
        // The error list becoming visible marks the end of a failed exchange, since the dialog
        // does not hide in this case.
        QTRY_VERIFY_WITH_TIMEOUT(!bench.dialog().Log->isHidden(), kWaitMs);
        QVERIFY(bench.dialog().Log->toPlainText().startsWith(dialogText));
        // The log is split so that a whole line has to match. A plain text search would also
        // accept the words inside a longer line.
        QVERIFY(bench.log().split(QLatin1Char('\n')).contains(logLine));
        QVERIFY(bench.dialog().isVisible());
        QCOMPARE(bench.shown(), before);
        QVERIFY(!bench.form().AutoGetActive());
    }

    void errorAnswerLeavesAHiddenDialogHidden_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("dialogText");
        // The literal is split because 'E' is a hex digit and would be read as part of the escape
        // before it. The explicit length is needed because the bytes contain a zero, at which a
        // plain C string would end: 'C', 3, 0 and 'E' make 4.
        QTest::newRow("E") << QByteArray("C\x03\x00" "E", 4)
                           << "Kommunikationsfehler\nBitte die Konfiguration erneut senden.";
        QTest::newRow("C R C") << QByteArray("C\x03\x00" "CRC", 6)
                               << "CRC Fehler bei der KORVAX.\nBitte die Konfiguration erneut senden.";
        // 0x38 is 56, one less than the 57 expected for this kind of answer, and the following
        // zero is its high byte.
        QTest::newRow("s, length 56") << QByteArray("C\x38\x00" "s\x01\x01", 6)
                                      << "Die Länge der Antwort stimmt nicht. Erwartet: 57, empfangen: 56";
    }

    // An error answer with no read or write under way (or after the operator closed the
    // dialog) is noted in the dialog, which stays out of the way until it is opened again.
    void errorAnswerLeavesAHiddenDialogHidden()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, dialogText);
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.dialog().isHidden());
        // The braces fill the report with zeros, so after the short head is copied in, the
        // remaining bytes up to 64 are defined.
        protocol::HidReport answer{};
        std::copy(head.begin(), head.end(), answer.begin());
        // The answer goes straight into the window's handler, past the link, so it arrives with no
        // exchange open.
        bench.form().EasyHID1RecvData(answer.data(), 64);
        QVERIFY(bench.dialog().isHidden());
        QCOMPARE(bench.dialog().Log->toPlainText(), dialogText);

        // The same after a read whose dialog the operator closed.
        bench.transmitter.injectFault({SimulatedTransmitter::Fault::DropAnswer});
        bench.click("BtnLesen");
        QVERIFY(bench.dialog().isVisible());
        QTest::mouseClick(bench.dialog().Button1, Qt::LeftButton);
        QVERIFY(bench.dialog().isHidden());
        bench.form().EasyHID1RecvData(answer.data(), 64);
        QVERIFY(bench.dialog().isHidden());
    }

    // Settings that the edits show rounded, read from the device: the next measurement
    // finds the device's configuration unchanged, so no warning and the live values come.
    void readBetweenTheStepsMeasuresWithoutWarning()
    {
        Bench bench;
        QVERIFY(bench.connected);
        // A fixed seed gives the same settings in every run, so a failure can be repeated.
        QRandomGenerator random(4711);
        config::DeviceSettings stored = offGridSettings(random, 5);  // "5.000µS"
        stored.FloatSpinEdit_r_min = 2000.5;
        bench.transmitter.setStoredConfig(configOf(stored));
        bench.click("BtnLesen");
        QTRY_VERIFY_WITH_TIMEOUT(bench.dialog().isHidden(), kWaitMs);
        // The window has to hold 2000.5 exactly as read. Taking the rounded value back from the
        // edit would change the configuration's checksum, and the next measurement would bring the
        // warning.
        QCOMPARE(bench.shown(), stored);
        // Polling resumed after the read. It is switched off so that the single request below is
        // the one being judged.
        bench.form().setAutoGetActive(false);

        bench.measureOnce();
        // The temperature stays 0 until a measurement is accepted, as
        // unwrittenEditStopsPollingWithAWarning shows, so a positive value means that the answer
        // was decoded.
        QTRY_VERIFY_WITH_TIMEOUT(bench.form().liveValues().temperature > 0, kWaitMs);
        QVERIFY(bench.windows->Form3().isHidden());
        QVERIFY(bench.form().findChild<LogView*>("Memo3")->toPlainText().contains(
            QStringLiteral("CRC Stimmt mit Konfig überein")));
    }

    // Relay points the frame carries between whole units, the lower one far beyond its
    // limit: "Lesen" shows them as whole units, "Schreiben" sends exactly those, and reading
    // that back changes nothing, not even by pushing one point off the other.
    void relayPointsBetweenUnitsAreWrittenAsShownAndReadBackUnchanged()
    {
        Bench bench;
        QVERIFY(bench.connected);
        protocol::HidReport stored = frameOf(config::DeviceSettings{});  // "5.000µS", ZK 1
        // The frame carries relay points in tenths of a unit, low byte first. The upper one,
        // 16945, is 1694.5 and is shown as 1694. The lower one is far too large and ends up ten
        // units below it, at 1684.
        frametest::putLe32(stored, 43, 0x20657079);
        frametest::putLe32(stored, 47, 16945);
        bench.transmitter.setStoredConfig(storedOf(stored));

        bench.click("BtnLesen");
        QTRY_VERIFY_WITH_TIMEOUT(bench.dialog().isHidden(), kWaitMs);
        QVERIFY(bench.showPage(QStringLiteral("Relais")));
        auto* lower = bench.child<QDoubleSpinBox>("FloatSpinEdit_relais_min");
        auto* upper = bench.child<QDoubleSpinBox>("FloatSpinEdit_relais_max");
        QVERIFY(lower->isVisible() && upper->isVisible());
        QCOMPARE(lower->text(), QStringLiteral("1684"));
        QCOMPARE(upper->text(), QStringLiteral("1694"));

        // Writes the settings and returns the frame that went out. The result is empty if the
        // dialog does not close in time or no configuration frame was sent, so callers check it
        // before use.
        const auto writeAndTakeFrame = [&bench]() -> std::optional<protocol::HidReport> {
            // Clearing first makes sure that the frame found below belongs to this write and not
            // to an earlier one.
            bench.transmitter.clearWrittenReports();
            bench.click("BtnSchreiben");
            if (!QTest::qWaitFor([&] { return bench.dialog().isHidden(); }, kWaitMs))
                return std::nullopt;
            // Other reports may stand in the list as well, for example once polling resumes. Byte
            // 3 holds the kind of request, and 'W' marks the one that carries the configuration.
            for (const QByteArray& report : bench.transmitter.writtenReports())
                if (report.size() == 64 && report.at(3) == 'W') {
                    protocol::HidReport frame;
                    std::copy(report.begin(), report.end(), frame.begin());
                    return frame;
                }
            return std::nullopt;
        };
        const std::optional<protocol::HidReport> written = writeAndTakeFrame();
        QVERIFY(written);
        // The shown values go out times ten: 1684 becomes 16840 and 1694 becomes 16940. The half
        // unit of the original 16945 is gone, because what is written is what the operator saw.
        QCOMPARE(frametest::le32(*written, 43), 16840);
        QCOMPARE(frametest::le32(*written, 47), 16940);
        QCOMPARE(bench.transmitter.storedConfig(), storedOf(*written));

        const config::DeviceSettings afterWrite = bench.shown();
        bench.click("BtnLesen");
        QTRY_VERIFY_WITH_TIMEOUT(bench.dialog().isHidden(), kWaitMs);
        QCOMPARE(bench.shown(), afterWrite);
        QCOMPARE(lower->text(), QStringLiteral("1684"));
        QCOMPARE(upper->text(), QStringLiteral("1694"));
        // What the window holds now is what it wrote: the next "Schreiben" sends it again.
        const std::optional<protocol::HidReport> again = writeAndTakeFrame();
        QVERIFY(again);
        // Comparing as hex text makes a failure print both frames byte by byte.
        QCOMPARE(frametest::asBytes(*again).toHex(' '), frametest::asBytes(*written).toHex(' '));
    }

    void matchingMeasurementIsDecoded()
    {
        Bench bench;
        QVERIFY(bench.connected);
        bench.measureOnce();
        QTRY_VERIFY_WITH_TIMEOUT(bench.form().liveValues().temperature > 0, kWaitMs);
        const auto& live = bench.form().liveValues();
        QVERIFY(live.temperature > 22 && live.temperature < 28);
        QCOMPARE(live.rangeIndex, 5);
        // Conductivity is held in thousandths of a µS. In the range up to 5000 µS the limits are
        // 3,000,000 and 3,600,000, that is 3000 to 3600 µS.
        QVERIFY(live.conductivity() > 0.6 * 5000 * 1000 && live.conductivity() < 0.72 * 5000 * 1000);
        QVERIFY(bench.log().contains(QStringLiteral("CRC Empfangen: ")));
        QVERIFY(bench.windows->Form3().isHidden());
    }

    // Each tick of the polling timer asks once, and the labels follow the answers.
    void pollingAsksOnceATick()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showPage(QStringLiteral("Live")));
        auto* timer = bench.child<QTimer>("GetTimer");
        QCOMPARE(timer->interval(), 1000);
        // Requests are counted from here. Both this and the tick spy have to be in place before
        // the click that starts polling, or the two counts could differ from the outset.
        bench.transmitter.clearWrittenReports();
        QSignalSpy ticks(timer, &QTimer::timeout);
        QTest::mouseClick(bench.child<QToolButton>("SB_Autoget"), Qt::LeftButton);
        QVERIFY(bench.form().AutoGetActive());
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, kWaitMs);
        QTest::mouseClick(bench.child<QToolButton>("SB_Autoget"), Qt::LeftButton);
        // With the timer stopped the number of ticks is final, so the comparisons below cannot be
        // overtaken by another tick.
        QVERIFY(!timer->isActive());
        QCOMPARE(bench.measurementRequests(), int(ticks.count()));
        // The total equals the number of ticks as well, so polling sends nothing besides the
        // measurement requests, and the clicks on the button send none of their own.
        QCOMPARE(bench.transmitter.writtenReports().size(), int(ticks.count()));

        // The labels show the last answer, as decoded.
        QTRY_COMPARE_WITH_TIMEOUT(bench.log().count(QStringLiteral("Messdaten empfangen")),
                                  int(ticks.count()), kWaitMs);
        const protocol::LiveValues& live = bench.form().liveValues();
        QVERIFY(live.temperature > 22 && live.temperature < 28);
        QCOMPARE(bench.label("TempLabel"), numfmt::formatGeneral(live.temperature) + " °C");
        QCOMPARE(bench.label("LFLabelKomp"), numfmt::formatFixed(live.conductivity() / 1000, 3) + " µS");
        QCOMPARE(bench.label("LabelZKLive"), QStringLiteral("ZK: 1"));
        QCOMPARE(bench.label("LabelMWLive"), QStringLiteral("Messbereich: 0..5.000µS"));
        QVERIFY(bench.label("OhmLabel").endsWith(QStringLiteral(" Ohm")));
        QVERIFY(bench.label("Label43").startsWith(QStringLiteral("Int. Shunt: ")));
    }

    // An edit stops polling; "Schreiben" puts the edit into the device and polling resumes
    // against it.
    void editStopsPollingAndSchreibenResumesIt()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showPage(QStringLiteral("Relais")));
        bench.form().setAutoGetActive(true);
        auto* delay = bench.child<QLineEdit>("edit_relais_verz_ein");
        delay->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(delay, Qt::Key_End);
        QTest::keyClick(delay, Qt::Key_7);
        // The field held "0", and the digit typed at its end gives "07". The text stays as typed,
        // while the device receives the number 7.
        QCOMPARE(delay->text(), QStringLiteral("07"));
        QVERIFY(!bench.form().AutoGetActive());
        QVERIFY(!bench.child<QTimer>("GetTimer")->isActive());

        bench.click("BtnSchreiben");
        QTRY_VERIFY_WITH_TIMEOUT(bench.dialog().isHidden(), kWaitMs);
        QVERIFY(bench.form().AutoGetActive());
        // The stored configuration begins at byte 4 of the frame, so the delay in frame byte 51 is
        // found at index 47.
        QCOMPARE(bench.transmitter.storedConfig()[51 - 4], 7);
        // The label reads "n/a" until a measurement has been decoded, so a change shows that
        // polling really resumed and that the device's answer was accepted.
        QTRY_VERIFY_WITH_TIMEOUT(bench.label("TempLabel") != QStringLiteral("n/a"), kWaitMs);
        QVERIFY(bench.windows->Form3().isHidden());
        QCOMPARE(bench.child<QLabel>("StatusPanel0")->text(), QStringLiteral("*"));
    }

    // "Impulse prop Messwert" shows the frequency test; "Set Freq." drives the relay.
    void pulsesThenFrequencyTest()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QVERIFY(bench.showPage(QStringLiteral("Relais")));
        auto* function = bench.child<QComboBox>("CB_relais_funktion");
        auto* frequencyTest = bench.child<QGroupBox>("GroupBoxFrequenz");
        QVERIFY(!frequencyTest->isVisible());
        function->setFocus(Qt::MouseFocusReason);
        // One step down from the current entry selects the pulse function. The frequency group has
        // to appear at once, without a write to the device.
        QTest::keyClick(function, Qt::Key_Down);
        QCOMPARE(function->currentText(), QStringLiteral("Impulse prop Messwert"));
        QVERIFY(frequencyTest->isVisible());
        QTest::mouseClick(bench.child<QPushButton>("BtnSetFrq"), Qt::LeftButton);
        // The frequency is empty while no test runs; -1 stands in for that, so the comparison can
        // be repeated until the request arrives. 1000 tenths of a hertz are 100 Hz.
        QTRY_COMPARE_WITH_TIMEOUT(bench.transmitter.testFrequencyTenthsHertz().value_or(-1), 1000, kWaitMs);
        QTest::mouseClick(bench.child<QPushButton>("BtnMesswert2"), Qt::LeftButton);
        // Returning to the measured value ends the test, which leaves the frequency empty again.
        QTRY_VERIFY_WITH_TIMEOUT(!bench.transmitter.testFrequencyTenthsHertz(), kWaitMs);
    }

    void unwrittenEditStopsPollingWithAWarning()
    {
        Bench bench;
        QVERIFY(bench.connected);
        // The change stays in the window and is not written, so the device measures with a
        // configuration whose checksum no longer matches the window's.
        bench.form().findChild<QDoubleSpinBox*>("FloatSpinEdit_g_max")->setValue(2500);
        bench.form().setAutoGetActive(true);
        bench.measureOnce();
        QTRY_VERIFY_WITH_TIMEOUT(bench.windows->Form3().isVisible(), kWaitMs);
        QVERIFY(!bench.form().AutoGetActive());
        // The answer is rejected before its values are taken over, so the live values keep their
        // initial zero.
        QCOMPARE(bench.form().liveValues().temperature, 0.0);
        QVERIFY(bench.form().findChild<LogView*>("Memo3")->toPlainText().contains(
            QStringLiteral("CRC Stimmt NICHT mit Konfig überein")));
    }

    void twoPassingMeasurementsLeaveOnlyTheSecondInTheDiagnostics()
    {
        Bench bench;
        QVERIFY(bench.connected);
        auto* memo3 = bench.form().findChild<LogView*>("Memo3");
        bench.measureOnce();
        // The first measurement has to be fully shown before the second is requested, so that
        // there is something for the second to replace.
        QTRY_VERIFY_WITH_TIMEOUT(memo3->toPlainText().contains("LF Komp.: "), kWaitMs);
        bench.measureOnce();
        QTRY_COMPARE_WITH_TIMEOUT(bench.log().count(QStringLiteral("Messdaten empfangen")), 2, kWaitMs);
        // The log has counted two measurements by now, but the diagnostics hold the result of one:
        // each measurement starts that view afresh.
        QTRY_COMPARE_WITH_TIMEOUT(memo3->toPlainText().count(QStringLiteral("CRC Stimmt mit Konfig überein")), 1, kWaitMs);
        QCOMPARE(memo3->toPlainText().split('\n').size(), 5);
    }

    // The communication log holds, line by line, what the landed program wrote for the
    // same exchanges: start, a write, a read, measurements that match and that do not,
    // an error answer, a partial read, and an unplug with its reconnection.
    void logHoldsEveryLineOfAnExchange()
    {
        Bench bench(prefs::kServiceModeCode);
        QVERIFY(bench.connected);
        QSignalSpy reports(bench.form().EasyHID1, &hid::TEasyHID::OnRecvData);
        // The write below starts the log afresh, so the lines of the start are taken now. The
        // marker line keeps the two parts apart and stands in the expected file too.
        QStringList seen = bench.logLines();
        seen << QStringLiteral("== Schreiben ==");

        bench.form().findChild<QComboBox*>("CB_Messbereich")->setCurrentIndex(12);
        bench.click("BtnSchreiben");
        QVERIFY(bench.handled(reports, 1));
        // No byte 0x80 in these frames: how the dump shows that byte is not this test's matter.
        config::DeviceSettings stored = sampleSettings();
        stored.FloatSpinEdit_relais_max = 17;
        bench.transmitter.setStoredConfig(configOf(stored));
        bench.click("BtnLesen");
        QVERIFY(bench.handled(reports, 1));
        QCOMPARE(bench.shown(), stored);

        // A second model builds the measurement from the same stored settings. Its bytes are used
        // twice: first they match the window's configuration, then, after the edit of
        // FloatSpinEdit_g_max, they do not.
        sim::TransmitterModel model;
        model.setStoredConfig(configOf(stored));
        const protocol::HidReport measurement = model.measurementAnswer(30.0);
        const QByteArray measurementBytes(reinterpret_cast<const char*>(measurement.data()), 64);
        // The answer is queued without a request, so no request line enters the log for it.
        bench.transmitter.queueInputReport(measurementBytes);
        QVERIFY(bench.handled(reports, 1));
        bench.form().findChild<QDoubleSpinBox*>("FloatSpinEdit_g_max")->setValue(9);
        bench.transmitter.queueInputReport(measurementBytes);
        QVERIFY(bench.handled(reports, 1));
        QTRY_VERIFY_WITH_TIMEOUT(bench.windows->Form3().isVisible(), kWaitMs);

        const protocol::HidReport error = sim::TransmitterModel::errorAnswer('E');
        bench.transmitter.queueInputReport(QByteArray(reinterpret_cast<const char*>(error.data()), 64));
        QVERIFY(bench.handled(reports, 1));
        bench.transmitter.injectFault({SimulatedTransmitter::Fault::ShortRead, 3});
        QVERIFY(bench.showPage(QStringLiteral("USB")));
        bench.click("BtnGetVersion");
        // A partial read is logged and dropped without OnRecvData, so handled() would wait in
        // vain. The log line is what shows that it arrived.
        QTRY_VERIFY_WITH_TIMEOUT(bench.log().contains(QStringLiteral("Read not ok")), kWaitMs);

        bench.transmitter.unplug();
        // The loss has to be noticed before the device is plugged in again, or the lines for the
        // broken link and the reconnection might not be written.
        QTRY_VERIFY_WITH_TIMEOUT(!bench.form().EasyHID1->IsConnected(), kWaitMs);
        bench.transmitter.plug();
        QTRY_VERIFY_WITH_TIMEOUT(bench.form().EasyHID1->IsConnected(), kWaitMs);
        seen << bench.logLines();
        // The page rules' trace comes with every refresh, paints and the start timer
        // included, so where it falls between these lines depends on timing.
        seen.removeAll(QStringLiteral("UpdateDaten aufruf"));

        QFile fixture(QStringLiteral(KORVAX_FIXTURES "/communication-log.txt"));
        // Text mode turns Windows line ends into plain ones, so the comparison does not depend on
        // how the file was checked out.
        QVERIFY(fixture.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList expected = QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n'));
        // Going up to the shorter length names the first line that differs. The size check
        // afterwards catches lines that were lost or added at the end.
        for (qsizetype i = 0; i < qMin(seen.size(), expected.size()); ++i)
            QVERIFY2(seen.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("line %1: \"%2\", expected \"%3\"")
                                    .arg(i + 1).arg(seen.at(i), expected.at(i))));
        QCOMPARE(seen.size(), expected.size());
    }

    // Thousands of answers while the page "USB" is hidden: when the operator opens it,
    // the log holds exactly the newest 50,000 lines and shows the newest at the bottom.
    void usbPageShowsTheNewestLinesAfterHiddenAnswers()
    {
        Bench bench(prefs::kServiceModeCode);
        QVERIFY(bench.connected);
        bench.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.form()));
        auto* log = bench.form().findChild<LogView*>("Memo_Log");
        QVERIFY(!log->isVisible());

        sim::TransmitterModel model;
        const protocol::HidReport answer = model.measurementAnswer(30.0);
        const QByteArray answerBytes(reinterpret_cast<const char*>(answer.data()), 64);
        QSignalSpy reports(bench.form().EasyHID1, &hid::TEasyHID::OnRecvData);
        // 30 batches of 100 answers at 20 lines each give 60,000 lines, more than the 50,000 the
        // log keeps. Waiting after each batch gives every hundred its own time limit.
        for (int batch = 0; batch < 30; ++batch) {
            for (int i = 0; i < 100; ++i)
                bench.transmitter.queueInputReport(answerBytes);
            QVERIFY(bench.handled(reports, 100));
        }
        // Every answer writes the same twenty lines, the last of them its checksum.
        const int perAnswer = 20;
        QCOMPARE(log->lineCount(), 50000);
        // Where the kept lines begin within an answer depends on the lines before them.
        int first = 0;
        // Looks for the dump line that opens a measurement: 'C', length 0x1D = 29, zero and 'M'.
        // The search ends after one answer's worth of lines, and the check below fails if nothing
        // was found.
        while (first < perAnswer && !log->lines().at(first).startsWith(QStringLiteral(" 43 1D 00 4D")))
            ++first;
        QVERIFY(first < perAnswer);
        // The same line one answer further on shows that an answer really takes 20 lines and that
        // none was lost where the oldest lines were cut off.
        QCOMPARE(log->lines().at(first), log->lines().at(first + perAnswer));
        // The checksum follows the counted bytes, low byte first: with length 29 it stands in
        // bytes 30 and 31, as it stands in 58 and 59 for length 57.
        QCOMPARE(log->lines().at(49999), QStringLiteral("CRC Empfangen: ") + protocol::hex4(answer[30] + 256 * answer[31]));

        auto* pages = bench.form().findChild<QTabWidget*>("PageControl1");
        const int usb = pages->indexOf(bench.form().findChild<QWidget*>("TabSheet8"));
        // The tab is clicked as an operator would, so the log has to catch up with its hidden
        // lines when the page is shown.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(usb).center());
        QCOMPARE(pages->currentIndex(), usb);
        QVERIFY(log->isVisible());
        const QRect sight = log->viewport()->rect();
        const QRect newest = log->lineRect(49999);
        // The last line counts from 0 as 49999 and has to lie fully within the height of the view.
        // The place for a line after it would already reach below the edge, so the view is
        // scrolled to the end.
        QVERIFY(sight.contains(newest.topLeft()) && newest.bottom() <= sight.bottom());
        QVERIFY(log->lineRect(50000).bottom() > sight.bottom());
    }

    // Error answers reach the progress dialog even when no exchange is open; a device
    // that sends nothing else for hours must not fill the memory with them.
    void errorListKeepsItsNewestLines()
    {
        Bench bench;
        QVERIFY(bench.connected);
        protocol::HidReport error = sim::TransmitterModel::errorAnswer('E');
        for (int i = 0; i < 60000; ++i) {
            // The last answers differ, so the list shows which lines it kept.
            if (i == 60000 - 2)
                error = sim::TransmitterModel::errorAnswer('C', 'R', 'C');
            // Feeding the handler directly spares 60,000 trips through the link and keeps any
            // exchange from being open.
            bench.form().EasyHID1RecvData(error.data(), 64);
        }
        QPlainTextEdit* list = bench.dialog().Log;
        QCOMPARE(list->blockCount(), TForm2::kErrorLineLimit);
        const QStringList lines = list->toPlainText().split(QLatin1Char('\n'));
        // Each answer adds two lines, so the last six belong to three answers: one 'E' and the two
        // 'C' answers from rounds 59998 and 59999. This proves that the oldest lines were dropped,
        // not the newest.
        QCOMPARE(lines.mid(lines.size() - 6),
                 QStringList({"Kommunikationsfehler", "Bitte die Konfiguration erneut senden.",
                              "CRC Fehler bei der KORVAX.", "Bitte die Konfiguration erneut senden.",
                              "CRC Fehler bei der KORVAX.", "Bitte die Konfiguration erneut senden."}));
        QVERIFY(bench.dialog().isHidden());
        // Lines are separated by breaks, so 50,000 lines contain 49,999 of them.
        QCOMPARE(bench.log().count(QStringLiteral("\n")) + 1, 50000);
    }

    // Whatever a device sends, the window keeps running and every control stays within
    // its limits.
    void arbitraryAnswersKeepTheControlsSound()
    {
        Bench bench;
        QVERIFY(bench.connected);
        QRandomGenerator random(20261215);
        const QList<QDoubleSpinBox*> edits = bench.form().findChildren<QDoubleSpinBox*>();
        const QList<QComboBox*> lists = bench.form().findChildren<QComboBox*>();
        for (int round = 0; round < 300; ++round) {
            protocol::HidReport answer;
            for (unsigned char& byte : answer)
                byte = static_cast<unsigned char>(random.bounded(256));
            // Most rounds carry a sound head and checksum, so the bytes reach the controls.
            if (round % 3 != 0) {
                const char kinds[] = {'S', 's', 'M', 'E', 'C'};
                answer[0] = 'C';
                answer[1] = 57;
                answer[3] = static_cast<unsigned char>(kinds[round % 5]);
                answer[4] = 1;
                answer[5] = 1;
                // The checksum covers 54 bytes, from byte 4 to byte 57, and is stored right behind
                // them, low byte first.
                const quint16 crc = protocol::ComputeCrc16(answer.data() + 4, 54);
                answer[58] = crc & 0xFF;
                answer[59] = crc >> 8;
            }
            bench.form().EasyHID1RecvData(answer.data(), 64);
            for (const QDoubleSpinBox* edit : edits)
                QVERIFY2(edit->value() >= edit->minimum() && edit->value() <= edit->maximum(),
                         qPrintable(edit->objectName()));
            // A list without entries has the index -1, which is valid there, so empty lists are
            // exempt from the range check.
            for (const QComboBox* list : lists)
                QVERIFY2(list->count() == 0 || (list->currentIndex() >= 0 && list->currentIndex() < list->count()),
                         qPrintable(list->objectName()));
        }
        // The window still talks to the device afterwards.
        bench.transmitter.setStoredConfig(configOf(sampleSettings()));
        // This read goes through the link and the dialog again, so it would also reveal an
        // exchange state that the random answers had left stuck.
        bench.click("BtnLesen");
        QTRY_VERIFY_WITH_TIMEOUT(bench.dialog().isHidden(), kWaitMs);
        QCOMPARE(bench.shown(), sampleSettings());
        QCOMPARE(bench.form().statusBar()->currentMessage(), QStringLiteral("Konfiguration gelesen"));
    }

private:
    // As a member it exists before the first init() and outlasts every Bench, so all windows of
    // this program work with the same home.
    TestHome home_;
};

// The tests use real widgets, so they need the full application object. The link's own tests do
// without a user interface and use the guiless variant.
QTEST_MAIN(TestFlows)
#include "tst_flows.moc"
