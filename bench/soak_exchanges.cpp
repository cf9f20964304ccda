// A soak of the real windows against the simulated transmitter with its faults: random
// "Lesen", "Schreiben" and measurement exchanges, and now and then an unplug and replug
// while polling or while a "Lesen" waits for its answer.
//
//   soak_exchanges [--minutes M | --exchanges N] [--seed S] [--tick MS] [--replug-every K]
//                  [--report-every SECONDS]
//
// Every exchange must end in exactly one of finish, fail or time-out, as the operator
// sees it: the progress dialog closing, listing an error or showing its time-out text;
// for a measurement the live values shown, an error line in the log, or no answer before
// the next poll (1 s). The outcome must be the one the injected fault calls for, every
// settings control must lie within its limits afterwards, and after a finished read or
// write the window and the transmitter must hold the same configuration. After an
// unplug the link must come back and polling or a new "Lesen" must work again; nothing
// may wait forever. Threads and resident memory are sampled throughout.
//
// The progress dialog times out after 31 ticks of 100 ms, so lost answers to "Lesen" and
// "Schreiben" cost 3.1 s each; they are a small share of the faults. --tick shortens the
// dialog's tick (a soak setting only; the program always ticks every 100 ms).
//
// Prints a line every --report-every seconds and the figures at the end beside their
// goals; exits with 1 when any check failed, 2 when something hung.

#include "LinkedWindows.h"
#include "ResidentMemory.h"
#include "device/MeasuringRange.h"
#include "pages/SettingsPages.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"
#include "sim/TransmitterModel.h"
#include "text/MessageCatalogue.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "view/LogView.h"
#include "widgets/FloatSpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using Fault = sim::SimulatedTransmitter::Fault;
using Config = sim::TransmitterModel::StoredConfig;

constexpr int kConnectMs = 5000;
// A measurement has no time-out of its own: an answer that has not come before the next
// poll has been lost.
constexpr int kMeasurementTimeoutMs = 1000;
constexpr int kAnswerDelayMs = 5;
constexpr int kMaxAnomaliesShown = 30;

enum class Exchange { Read, Write, Measure };
enum class Outcome { Finish, Fail, TimeOut, Mismatch, None };
// What the fault calls for; Garbled answers may end any way, as long as they end once.
enum class Expect { Finish, Fail, TimeOut, Mismatch, Any };

const char* name(Exchange e)
{
    switch (e) {
    case Exchange::Read: return "Lesen";
    case Exchange::Write: return "Schreiben";
    case Exchange::Measure: return "measurement";
    }
    return "";
}

const char* name(Outcome o)
{
    switch (o) {
    case Outcome::Finish: return "finish";
    case Outcome::Fail: return "fail";
    case Outcome::TimeOut: return "time-out";
    case Outcome::Mismatch: return "mismatch warning";
    case Outcome::None: return "no outcome";
    }
    return "";
}

struct Options {
    double minutes = 5;
    qint64 exchanges = 0;  // 0: run for `minutes`
    quint32 seed = 20261215;
    int tickMs = TForm2::kTimerIntervalMs;
    int replugEvery = 100;
    int reportSeconds = 30;
};

Options parse(const QStringList& arguments)
{
    Options o;
    const auto value = [&](const char* option) -> std::optional<QString> {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(option));
        if (at < 0 || at + 1 >= arguments.size())
            return std::nullopt;
        return arguments.at(at + 1);
    };
    if (auto v = value("--minutes")) o.minutes = v->toDouble();
    if (auto v = value("--exchanges")) o.exchanges = v->toLongLong();
    if (auto v = value("--seed")) o.seed = v->toUInt();
    if (auto v = value("--tick")) o.tickMs = std::max(1, v->toInt());
    if (auto v = value("--replug-every")) o.replugEvery = std::max(1, v->toInt());
    if (auto v = value("--report-every")) o.reportSeconds = std::max(1, v->toInt());
    return o;
}

// A planned fault: one of the simulated transmitter's, or a garbled answer (the real one
// dropped and a copy with one byte changed sent instead).
struct Plan {
    std::optional<Fault> fault;
    bool garbled = false;
    QString text;
};

struct Tally {
    std::array<std::array<qint64, 5>, 3> outcomes{};  // [exchange][outcome]
    qint64 exchanges = 0;
    qint64 garbled = 0;
    qint64 otherPointsBack = 0;
    qint64 pollingReplugs = 0;
    qint64 pendingReadReplugs = 0;
    std::array<qint64, 5> pendingReadOutcomes{};
    qint64 anomalies = 0;
    int threadsMin = 1 << 30;
    int threadsMax = 0;
    double residentMax = 0;

    qint64 of(Outcome o) const
    {
        qint64 sum = 0;
        for (const auto& perExchange : outcomes)
            sum += perExchange[size_t(o)];
        return sum;
    }
};

class Soak {
public:
    explicit Soak(const Options& options)
        : options_(options), random_(options.seed), notes_(*this), link_(notes_)
    {
        if (!link_.waitForConnection(true, kConnectMs))
            hang("the simulated transmitter did not connect");
        dialog().Timer1->setInterval(options_.tickMs);
        link_.transmitter().setAnswerDelay(kAnswerDelayMs);
    }

    void warmUp()
    {
        // The start timer, the first showing of the dialog, the first measurements.
        link_.run(1500);
        for (int i = 0; i < 20; ++i)
            exchange(Exchange(i % 3), Plan{});
        residentStart_ = residentMegabytes();
        tally_ = Tally{};
        sample();
    }

    void run()
    {
        QElapsedTimer clock;
        clock.start();
        qint64 nextReport = options_.reportSeconds * 1000LL;
        const qint64 duration = qint64(options_.minutes * 60000);
        while (options_.exchanges > 0 ? tally_.exchanges < options_.exchanges : clock.elapsed() < duration) {
            const int pick = int(random_.bounded(10));
            exchange(pick < 3 ? Exchange::Read : pick < 5 ? Exchange::Write : Exchange::Measure, plan());
            if (tally_.exchanges % options_.replugEvery == 0) {
                if ((tally_.exchanges / options_.replugEvery) % 2)
                    replugWhilePolling();
                else
                    replugDuringRead();
            }
            sample();
            if (clock.elapsed() >= nextReport) {
                progressLine(clock.elapsed());
                nextReport += options_.reportSeconds * 1000LL;
            }
        }
        elapsedMs_ = clock.elapsed();
    }

    int report()
    {
        progressLine(elapsedMs_);
        const double residentEnd = residentMegabytes();
        const auto triple = [](const std::array<qint64, 5>& o) {
            return QStringLiteral("%1 / %2 / %3").arg(o[0]).arg(o[1]).arg(o[2]);
        };
        std::printf("\n| %-56s | %-34s | %-30s |\n", "measure", "figure", "goal");
        std::printf("|%s|%s|%s|\n", QByteArray(58, '-').constData(), QByteArray(36, '-').constData(),
                    QByteArray(32, '-').constData());
        row("seed, tick of the progress dialog",
            QStringLiteral("%1, %2 ms").arg(options_.seed).arg(options_.tickMs), "");
        row("time", QStringLiteral("%1 min").arg(elapsedMs_ / 60000.0, 0, 'f', 1), "");
        row("exchanges", QString::number(tally_.exchanges), "");
        for (Exchange e : {Exchange::Read, Exchange::Write, Exchange::Measure}) {
            const auto& o = tally_.outcomes[size_t(e)];
            row(qPrintable(QStringLiteral("  %1: finish / fail / time-out").arg(name(e))), triple(o),
                "each ends once");
        }
        row("all: finish / fail / time-out",
            QStringLiteral("%1 / %2 / %3")
                .arg(tally_.of(Outcome::Finish))
                .arg(tally_.of(Outcome::Fail))
                .arg(tally_.of(Outcome::TimeOut)),
            "");
        row("  of them with a garbled answer", QString::number(tally_.garbled), "");
        row("\"Lesen\" giving other relay/sounder points back", QString::number(tally_.otherPointsBack), "");
        row("mismatch warnings", QString::number(tally_.of(Outcome::Mismatch)),
            "after garbled/other points");
        row("replug cycles while polling", QString::number(tally_.pollingReplugs),
            "reconnects, polls again");
        row("replug cycles during a pending \"Lesen\"", QString::number(tally_.pendingReadReplugs),
            "reconnects, reads again");
        row("  that pending \"Lesen\": finish / fail / time-out", triple(tally_.pendingReadOutcomes),
            "");
        row("threads min / max", QStringLiteral("%1 / %2").arg(tally_.threadsMin).arg(tally_.threadsMax),
            "flat (max = min)");
        row("resident memory after warm-up -> end (max)",
            QStringLiteral("%1 -> %2 MB (%3)")
                .arg(residentStart_, 0, 'f', 1)
                .arg(residentEnd, 0, 'f', 1)
                .arg(tally_.residentMax, 0, 'f', 1),
            "flat once the logs are full");
        row("failed checks", QString::number(tally_.anomalies), "0");
        return tally_.anomalies == 0 ? 0 : 1;
    }

private:
    TForm1& form() { return link_.form(); }
    TForm2& dialog() { return link_.windows().Form2(); }
    TForm3& warning() { return link_.windows().Form3(); }
    config::SettingsPages& pages() { return form().settingsPages(); }
    sim::SimulatedTransmitter& transmitter() { return link_.transmitter(); }
    LogView& log() { return *form().findChild<LogView*>(QStringLiteral("Memo_Log")); }

    void click(const char* button) { form().findChild<QPushButton*>(QString::fromLatin1(button))->click(); }

    int dialogDeadlineMs() const { return (TForm2::kFullBarTicks + 1) * options_.tickMs + kConnectMs; }

    // --- faults -----------------------------------------------------------------------

    // Most exchanges go through; time-outs (a lost or cut answer) are a small share, since
    // each costs the dialog's whole time-out.
    Plan plan()
    {
        const int p = int(random_.bounded(100));
        const auto pickOf = [&](std::initializer_list<int> values) {
            return *(values.begin() + random_.bounded(int(values.size())));
        };
        if (p < 55)
            return {};
        if (p < 58)
            return {Fault{Fault::DropAnswer}, false, QStringLiteral("dropped answer")};
        if (p < 60)
            return {Fault{Fault::ShortRead, pickOf({0, 1, 20, 63})}, false, QStringLiteral("short answer")};
        if (p < 66)
            return {Fault{Fault::SwapChecksum}, false, QStringLiteral("checksum bytes swapped")};
        if (p < 72)
            return {Fault{Fault::Length, pickOf({0, 28, 30, 56, 58, 255})}, false, QStringLiteral("length")};
        if (p < 77)
            return {Fault{Fault::DeviceType, pickOf({0, 2, 255})}, false, QStringLiteral("device type")};
        if (p < 82)
            return {Fault{Fault::Version, pickOf({0, 2, 255})}, false, QStringLiteral("version")};
        if (p < 87)
            return {Fault{Fault::ErrorAnswer}, false, QStringLiteral("\"E\" answer")};
        if (p < 92) {
            const bool crc = random_.bounded(2);
            return {Fault{Fault::DetailError, 0, crc ? 'R' : 'X', crc ? 'C' : 'Y'}, false,
                    QStringLiteral("\"C\" answer")};
        }
        return {Fault{Fault::DropAnswer}, true, QStringLiteral("garbled answer")};
    }

    // `matching`: whether the window's settings are those in the transmitter, which a
    // measurement answer that passes its checks is compared with.
    Expect expected(Exchange e, const Plan& plan, const Config& answered, bool matching) const
    {
        const Expect shown = e != Exchange::Measure || matching ? Expect::Finish : Expect::Mismatch;
        if (plan.garbled)
            return Expect::Any;
        if (!plan.fault)
            return shown;
        const Fault& f = *plan.fault;
        switch (f.kind) {
        case Fault::DropAnswer:
        case Fault::ShortRead:
            return Expect::TimeOut;
        case Fault::ErrorAnswer:
        case Fault::DetailError:
            return Expect::Fail;
        case Fault::SwapChecksum: {
            if (e == Exchange::Measure)
                return shown;  // the answer's own checksum is only logged
            // Swapping two equal bytes changes nothing.
            const quint16 crc = protocol::ComputeCrc16(answered.data(), int(answered.size()));
            return (crc & 0xFF) == (crc >> 8) ? Expect::Finish : Expect::Fail;
        }
        case Fault::Length:
            return f.value == (e == Exchange::Measure ? 29 : 57) ? shown : Expect::Fail;
        case Fault::DeviceType:
        case Fault::Version:
            return f.value == 1 ? shown : Expect::Fail;
        }
        return Expect::Any;
    }

    // The answer the transmitter gives to `e` now, with one byte changed.
    QByteArray garbledAnswer(Exchange e, const Config& answered)
    {
        sim::TransmitterModel model;
        model.setStoredConfig(answered);
        protocol::HidReport answer = e == Exchange::Measure ? model.measurementAnswer(random_.bounded(3600.0))
                                     : e == Exchange::Read  ? model.configurationAnswer('S')
                                                            : model.configurationAnswer('s');
        const int at = int(random_.bounded(64));
        answer[size_t(at)] = static_cast<unsigned char>(answer[size_t(at)] ^ (1 + random_.bounded(255)));
        return QByteArray(reinterpret_cast<const char*>(answer.data()), int(answer.size()));
    }

    // --- the settings -----------------------------------------------------------------

    Config windowConfig()
    {
        const protocol::FrameBuild frame = protocol::BuildConfigFrame(form().heldSettings().settings(), form().heldSettings().range());
        Config config{};
        if (frame.report)
            std::copy_n(frame.report->begin() + sim::TransmitterModel::kConfigFirst, config.size(), config.begin());
        return config;
    }

    // After a finished read or write the window and the transmitter hold the same
    // configuration, with one known exception, left for its own issue: the relay and
    // sounder points of a read may come back other than written. The window can hold
    // points that its page rules would not leave after a load (a pulse relay whose upper
    // point was held by the limits of the other source; a pair closer than the least span
    // that travels as an equal whole-unit pair), and loading applies those rules. The next
    // measurement then shows the mismatch warning. Counted; any other difference fails.
    void compareAfter(Exchange e, const QString& what)
    {
        const Config window = windowConfig();
        const Config device = transmitter().storedConfig();
        if (window == device)
            return;
        QString text;
        bool wholeUnitPointsOnly = e == Exchange::Read;
        for (size_t i = 0; i < window.size(); ++i) {
            if (window[i] == device[i])
                continue;
            const size_t at = i + sim::TransmitterModel::kConfigFirst;
            wholeUnitPointsOnly = wholeUnitPointsOnly && ((at >= 32 && at <= 39) || (at >= 43 && at <= 50));
            text += QStringLiteral(" byte %1 window %2 device %3").arg(at).arg(window[i]).arg(device[i]);
        }
        if (wholeUnitPointsOnly) {
            // The first one in full, for whoever looks into it.
            if (++tally_.otherPointsBack == 1)
                std::printf("note (exchange %lld): \"Lesen\" in range %d gave other relay or sounder points "
                            "than the transmitter holds:%s; relay and sounder points before %s, after %s\n",
                            tally_.exchanges, pages().CB_Messbereich->currentIndex(), qPrintable(text),
                            qPrintable(pointsBefore_), qPrintable(switchPoints()));
        }
        else
            anomaly(QStringLiteral("%1 finished, but the window and the transmitter differ:%2").arg(what, text));
    }

    // Whether the operator can change `control` now: enabled, and neither it nor a box
    // around it hidden on its page. The rules of the pages hide what a setting makes
    // meaningless (the delays of a pulse relay, for one) and set it themselves.
    static bool reachable(const QWidget* control)
    {
        if (!control->isEnabled())
            return false;
        for (const QWidget* w = control; w && !qobject_cast<const QStackedWidget*>(w->parentWidget());
             w = w->parentWidget())
            if (w->isHidden())
                return false;
        return true;
    }

    QString switchPoints()
    {
        const config::SettingsPages& p = pages();
        return QStringLiteral("relay source %5 function %6 %1..%2 / sounder %3..%4")
            .arg(p.FloatSpinEdit_relais_min->value())
            .arg(p.FloatSpinEdit_relais_max->value())
            .arg(p.FloatSpinEdit_piezo_min->value())
            .arg(p.FloatSpinEdit_piezo_max->value())
            .arg(p.CB_relias_quelle->currentIndex())
            .arg(p.CB_relais_funktion->currentIndex());
    }

    // New settings before a write, through the controls the operator can reach, so their
    // change handlers run.
    void changeSettings()
    {
        config::SettingsPages& p = pages();
        const auto chance = [&](QWidget* control) { return random_.bounded(3) == 0 && reachable(control); };
        const auto pickIn = [&](QComboBox* list) {
            if (chance(list) && list->count() > 0)
                list->setCurrentIndex(int(random_.bounded(list->count())));
        };
        pickIn(p.CB_Messbereich);
        for (QRadioButton* button : p.cellConstantButtons())
            if (chance(button))
                button->click();
        for (QRadioButton* button : {p.RB_TK_LIN, p.RB_TK_NAT, p.RB_RT_20, p.RB_RT_25})
            if (chance(button))
                button->click();
        std::array<QDoubleSpinBox*, 10> edits{};
        std::copy_n(p.switchPointEdits().begin(), 8, edits.begin());
        edits[8] = p.FSE_ZK;
        edits[9] = p.SE_TK_LIN;
        for (QDoubleSpinBox* edit : edits)
            if (chance(edit))
                edit->setValue(edit->minimum() + random_.bounded(1.0) * (edit->maximum() - edit->minimum()));
        for (QComboBox* list : {p.CB_relias_quelle, p.CB_relais_funktion, p.CB_analog_quelle, p.CB_AnalogOut})
            pickIn(list);
        for (QCheckBox* box : {p.CB_Relais_Invert, p.cbPiezoAktiv, p.cb_piezo_alarm})
            if (chance(box))
                box->setChecked(random_.bounded(2));
        // The key filter takes whole numbers up to 250.
        for (QLineEdit* edit : {p.edit_relais_verz_ein, p.edit_relais_verz_aus, p.edit_piezo_verz_ein,
                                p.edit_piezo_verz_aus})
            if (chance(edit))
                edit->setText(QString::number(random_.bounded(251)));
    }

    void checkControls(const QString& after)
    {
        for (const QDoubleSpinBox* edit : form().findChildren<QDoubleSpinBox*>())
            if (edit->value() < edit->minimum() || edit->value() > edit->maximum())
                anomaly(QStringLiteral("%1: %2 outside %3..%4 after %5")
                            .arg(edit->objectName())
                            .arg(edit->value())
                            .arg(edit->minimum())
                            .arg(edit->maximum())
                            .arg(after));
        for (const QSpinBox* edit : form().findChildren<QSpinBox*>())
            if (edit->value() < edit->minimum() || edit->value() > edit->maximum())
                anomaly(QStringLiteral("%1: %2 outside its limits after %3").arg(edit->objectName()).arg(edit->value()).arg(after));
        for (const QComboBox* list : form().findChildren<QComboBox*>())
            if (list->count() > 0 && (list->currentIndex() < 0 || list->currentIndex() >= list->count()))
                anomaly(QStringLiteral("%1: no item chosen after %2").arg(list->objectName(), after));
        const protocol::FrameBuild frame = protocol::BuildConfigFrame(form().heldSettings().settings(), form().heldSettings().range());
        if (!frame.report)
            anomaly(QStringLiteral("the settings cannot be written after %1 (%2)").arg(after, frame.invalidField));
    }

    // --- exchanges --------------------------------------------------------------------

    void exchange(Exchange e, const Plan& plan)
    {
        ++tally_.exchanges;
        if (plan.garbled)
            ++tally_.garbled;
        if (e == Exchange::Write)
            changeSettings();
        const Config answered = e == Exchange::Write ? windowConfig() : transmitter().storedConfig();
        const bool matching = windowConfig() == transmitter().storedConfig();
        pointsBefore_ = switchPoints();
        const QByteArray garbled = plan.garbled ? garbledAnswer(e, answered) : QByteArray();
        if (plan.fault)
            transmitter().injectFault(*plan.fault);

        const qint64 before = link_.reports();
        const Outcome outcome = e == Exchange::Measure ? measure(garbled) : dialogExchange(e, garbled);
        tally_.outcomes[size_t(e)][size_t(outcome)]++;

        const QString what = QStringLiteral("%1 with %2")
                                 .arg(name(e))
                                 .arg(plan.text.isEmpty() ? QStringLiteral("no fault") : plan.text);
        const Expect expect = expected(e, plan, answered, matching);
        const bool asExpected = (expect == Expect::Any && outcome != Outcome::None)
                                || (expect == Expect::Finish && outcome == Outcome::Finish)
                                || (expect == Expect::Fail && outcome == Outcome::Fail)
                                || (expect == Expect::TimeOut && outcome == Outcome::TimeOut)
                                || (expect == Expect::Mismatch && outcome == Outcome::Mismatch);
        if (!asExpected)
            anomaly(QStringLiteral("%1 ended in %2").arg(what, name(outcome)));
        // One command, one answer: a second report would be a second outcome. A duplicate
        // comes an answer delay after the first; wait for it here, or it would be counted
        // against the next exchange.
        link_.run(2 * kAnswerDelayMs);
        if (link_.reports() - before > 1)
            anomaly(QStringLiteral("%1 brought %2 reports").arg(what).arg(link_.reports() - before));
        if (outcome == Outcome::Finish && e != Exchange::Measure)
            compareAfter(e, what);
        checkControls(what);
        // The next exchange begins from quiet: polling off, as the operator left it.
        form().setAutoGetActive(false);
    }

    Outcome dialogExchange(Exchange e, const QByteArray& garbled)
    {
        TForm2& d = dialog();
        click(e == Exchange::Read ? "BtnLesen" : "BtnSchreiben");
        if (d.isHidden() || !d.Timer1->isActive())
            return Outcome::None;
        if (!garbled.isEmpty())
            transmitter().queueInputReport(garbled);
        if (!link_.waitUntil([&] { return d.isHidden() || !d.Timer1->isActive(); }, dialogDeadlineMs()))
            hang(QStringLiteral("the progress dialog of %1 neither finished, failed nor timed out").arg(name(e)));
        return closeDialog();
    }

    // What the dialog shows once its exchange has ended; closes it as the operator would.
    Outcome closeDialog()
    {
        TForm2& d = dialog();
        if (d.isHidden())
            return d.Log->isHidden() ? Outcome::Finish : Outcome::None;
        Outcome outcome = Outcome::None;
        const bool listed = !d.Log->isHidden() && !d.Log->toPlainText().isEmpty();
        if (d.Label1->text() == msg::rs(msg::rstimeout))
            outcome = listed ? Outcome::None : Outcome::TimeOut;
        else if (listed)
            outcome = Outcome::Fail;
        d.Button1->click();
        if (!d.isHidden())
            anomaly(QStringLiteral("\"Schließen\" left the progress dialog open"));
        return outcome;
    }

    Outcome measure(const QByteArray& garbled)
    {
        const qint64 before = link_.reports();
        click("BtnGetMesswert");
        if (!garbled.isEmpty())
            transmitter().queueInputReport(garbled);
        if (!link_.waitForReports(before, 1, kMeasurementTimeoutMs))
            return Outcome::TimeOut;
        if (warning().isVisible()) {
            warning().Button1->click();
            return Outcome::Mismatch;
        }
        if (dialog().isVisible())
            anomaly(QStringLiteral("a measurement answer opened the progress dialog"));
        const QString last = log().lines().at(log().lineCount() - 1);
        static const QStringList failures = {
            QStringLiteral("Länge NOK: Erwartet 29"), QStringLiteral("Gerätetyp NOK"),
            QStringLiteral("Version NOK"), QStringLiteral("Kommunikationsfehler"),
            QStringLiteral("Fehler unbekannt"), QStringLiteral("Übertragungsproblem / CRC Fehler"),
            QStringLiteral("Länge NOK: Erwartet 57")};
        if (last.startsWith(QStringLiteral("CRC Empfangen: ")))
            return Outcome::Finish;
        for (const QString& failure : failures)
            if (last.startsWith(failure))
                return Outcome::Fail;
        // A garbled answer of no kind the window handles, or not from the transmitter at
        // all: only its dump is logged, as if no answer had come.
        if (last.startsWith(QLatin1Char(' ')))
            return Outcome::TimeOut;
        anomaly(QStringLiteral("a measurement ended with the log line \"%1\"").arg(last));
        return Outcome::None;
    }

    // --- unplugging -------------------------------------------------------------------

    void unplugAndReplug(const char* during)
    {
        transmitter().unplug();
        if (!link_.waitForConnection(false, kConnectMs))
            hang(QStringLiteral("no disconnect after an unplug during %1").arg(during));
        sample();
        link_.run(int(random_.bounded(300)));
        transmitter().plug();
        if (!link_.waitForConnection(true, kConnectMs))
            hang(QStringLiteral("no reconnect after a replug during %1").arg(during));
        sample();
    }

    void replugWhilePolling()
    {
        ++tally_.pollingReplugs;
        // Polling stops at the first answer when the window's settings are not the
        // transmitter's (after other points came back): bring them together first.
        if (windowConfig() != transmitter().storedConfig() && dialogExchange(Exchange::Write, QByteArray()) != Outcome::Finish)
            anomaly(QStringLiteral("\"Schreiben\" before a replug did not finish"));
        // A slow answer now and then, so the unplug also meets one under way.
        transmitter().setAnswerDelay(int(random_.bounded(40)));
        form().setAutoGetActive(true);
        link_.run(int(random_.bounded(2000)));
        unplugAndReplug("polling");
        const qint64 before = link_.reports();
        if (!link_.waitForReports(before, 1, 2 * kMeasurementTimeoutMs + kConnectMs))
            anomaly(QStringLiteral("polling brought no answer after a replug"));
        if (!form().AutoGetActive())
            anomaly(QStringLiteral("polling stopped by a replug"));
        if (warning().isVisible()) {
            anomaly(QStringLiteral("a replug led to the mismatch warning"));
            warning().Button1->click();
        }
        form().setAutoGetActive(false);
        transmitter().setAnswerDelay(kAnswerDelayMs);
        checkControls(QStringLiteral("a replug while polling"));
    }

    void replugDuringRead()
    {
        ++tally_.pendingReadReplugs;
        transmitter().setAnswerDelay(20 + int(random_.bounded(60)));
        click("BtnLesen");
        if (dialog().isHidden())
            anomaly(QStringLiteral("\"Lesen\" opened no dialog before a replug"));
        link_.run(int(random_.bounded(15)));
        unplugAndReplug("a pending \"Lesen\"");
        TForm2& d = dialog();
        if (!link_.waitUntil([&] { return d.isHidden() || !d.Timer1->isActive(); }, dialogDeadlineMs()))
            hang(QStringLiteral("the \"Lesen\" cut by an unplug never ended"));
        const Outcome cut = closeDialog();
        tally_.pendingReadOutcomes[size_t(cut)]++;
        if (cut == Outcome::None || cut == Outcome::Mismatch)
            anomaly(QStringLiteral("the \"Lesen\" cut by an unplug ended in %1").arg(name(cut)));
        transmitter().setAnswerDelay(kAnswerDelayMs);
        form().setAutoGetActive(false);
        // The link is back: a new "Lesen" goes through.
        const Outcome again = dialogExchange(Exchange::Read, QByteArray());
        if (again != Outcome::Finish)
            anomaly(QStringLiteral("\"Lesen\" after a replug ended in %1").arg(name(again)));
        form().setAutoGetActive(false);
        checkControls(QStringLiteral("a replug during \"Lesen\""));
    }

    // --- figures ----------------------------------------------------------------------

    void sample()
    {
        const int threads = threadCount();
        tally_.threadsMin = std::min(tally_.threadsMin, threads);
        tally_.threadsMax = std::max(tally_.threadsMax, threads);
        tally_.residentMax = std::max(tally_.residentMax, residentMegabytes());
    }

    void progressLine(qint64 elapsedMs)
    {
        std::printf("[%6.1f min] exchanges %lld (finish %lld / fail %lld / time-out %lld), replugs %lld + %lld, "
                    "threads %d..%d, RSS %.1f MB, failed checks %lld\n",
                    elapsedMs / 60000.0, tally_.exchanges, tally_.of(Outcome::Finish), tally_.of(Outcome::Fail),
                    tally_.of(Outcome::TimeOut), tally_.pollingReplugs, tally_.pendingReadReplugs,
                    tally_.threadsMin, tally_.threadsMax, residentMegabytes(), tally_.anomalies);
        std::fflush(stdout);
    }

    static void row(const char* measure, const QString& figure, const char* goal)
    {
        std::printf("| %-56s | %-34s | %-30s |\n", measure, qPrintable(figure), goal);
    }

    void anomaly(const QString& text)
    {
        if (++tally_.anomalies <= kMaxAnomaliesShown)
            std::printf("CHECK FAILED (exchange %lld): %s\n", tally_.exchanges, qPrintable(text));
        std::fflush(stdout);
    }

    [[noreturn]] void hang(const QString& text)
    {
        std::printf("HANG (exchange %lld): %s\n", tally_.exchanges, qPrintable(text));
        report();
        std::fflush(stdout);
        std::_Exit(2);
    }

    // Whatever the windows would show the operator is an anomaly of the run; a question
    // gets no answer.
    class OperatorNotes : public view::Dialogs {
    public:
        explicit OperatorNotes(Soak& soak) : soak_(soak) {}
        void warn(QWidget*, const QString& text) override
        {
            soak_.anomaly(QStringLiteral("message to the operator: ") + text);
        }
        int ask(QWidget*, const QString& text, const QStringList&) override
        {
            soak_.anomaly(QStringLiteral("question to the operator: ") + text);
            return -1;
        }
        QString openPath(QWidget*, const QString&, const QString&) override { return {}; }
        QString savePath(QWidget*, const QString&, const QString&, const QString&,
                         const QString&, view::Replacing) override
        {
            return {};
        }

    private:
        Soak& soak_;
    };

    const Options options_;
    QRandomGenerator random_;
    TemporaryPreferences preferences_;
    OperatorNotes notes_;
    LinkedWindows link_;
    Tally tally_;
    QString pointsBefore_;
    double residentStart_ = 0;
    qint64 elapsedMs_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    quietOffscreenPlatform();
    const Options options = parse(application.arguments());
    Soak soak(options);
    soak.warmUp();
    soak.run();
    return soak.report();
}
