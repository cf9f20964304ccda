/*
 * Prints a tab-separated line for each live measurement, with a CSV row if asked, until the count
 * is reached, the CSV file fails or a stop is requested. Two halves share local counters: a timer
 * sends requests and watches for silence, while the session's onLive callback prints and counts
 * the answers. Both run inside the link's waitFor(), which tests the end conditions whenever it is
 * woken.
 */
#include "cli/CliMonitor.h"

#include "cli/CliRunner.h"
#include "cli/CliSession.h"
#include "device/MeasuringRange.h"
#include "text/MessageCatalogue.h"
#include "view/LiveTexts.h"
#include "view/TrendCsv.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace cli {

namespace {

constexpr int kPollIntervalMs = 1000;
// How often a running monitor looks whether Ctrl+C was pressed.
constexpr int kStopLookMs = 100;

// The values of the page "Live" in the columns of the recording (its CSV): time,
// temperature, the conductivity uncompensated and compensated, the resistance, range and
// cell constant; then the shunt. Separated by tabs, below a head line of the same names.
QString headLine()
{
    // The CSV head separates its names with semicolons; the shunt is added last, where liveLine()
    // puts its value.
    QStringList names = msg::rs(msg::rscsvkopf).split(QLatin1Char(';'));
    names << msg::rs(msg::rsmonitorshunt);
    return names.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString liveLine(const QDateTime& time, const protocol::LiveValues& values)
{
    std::optional<QString> caption;
    // An index outside the range table gives no caption instead of a read past the table.
    if (values.rangeIndex >= 0 && values.rangeIndex < config::kRangeCount)
        caption = config::measuringRanges()[size_t(values.rangeIndex)].caption;
    const view::LiveTexts texts = view::liveTexts(values, caption);
    const QStringList fields{time.toString(Qt::ISODate), texts.temperature, texts.uncompensated,
                             texts.compensated,          texts.resistance,  texts.range,
                             texts.cellConstant.value_or(msg::rs(msg::rslivezk) + QLatin1Char('?')),
                             texts.shunt};
    return fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

}  // namespace

int runMonitor(CliSession& session)
{
    const CliOptions& o = session.options();
    std::unique_ptr<view::CsvRecorder> recorder;
    // Opened before the device is looked for, so a file that cannot be created ends the command at
    // once.
    if (!o.csvFile.isEmpty()) {
        const QString path = QFileInfo(o.csvFile).absoluteFilePath();
        QString error;
        recorder = view::CsvRecorder::create(path, &error);
        if (!recorder) {
            session.say(msg::rs(msg::rsaufzeichnungfehler).arg(path, msg::systemReason(error)));
            return kFileRefused;
        }
    }
    if (const int result = session.connectDevice(); result != kDone)
        return result;

    print(session.out(), headLine());
    int shown = 0;
    bool csvFailed = false;
    session.onLive = [&](const protocol::LiveValues& values) {
        const QDateTime now = QDateTime::currentDateTime();
        print(session.out(), liveLine(now, values));
        ++shown;
        // The first failed write ends the recording and, through csvFailed, the wait; the
        // measurement is printed and counted by then.
        if (recorder && !csvFailed && !recorder->writeLine(view::csvRow(now, values))) {
            csvFailed = true;
            session.say(msg::rs(msg::rsaufzeichnungfehler)
                            .arg(QFileInfo(o.csvFile).absoluteFilePath(),
                                 msg::systemReason(recorder->error())));
        }
    };
    session.link().onConnectionChange = [&session](bool connected) {
        session.say(msg::rs(connected ? msg::rsusb_verbunden : msg::rsusb_getrennt));
    };

    // A request every second; an answer missing for longer than the time-out is said once.
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    int shownAtRequest = 0;
    bool silenceSaid = false;
    // The clock restarts at the tick that notices an answer, not at the answer itself. With a
    // time-out of 3100 ms and no answer from the start, the ticks at 1, 2 and 3 s stay quiet and
    // the one at 4 s reports; silenceSaid holds back further reports until an answer comes.
    const auto request = [&] {
        if (shown != shownAtRequest) {
            sinceAnswer.restart();
            silenceSaid = false;
        } else if (!silenceSaid && sinceAnswer.elapsed() > o.answerTimeoutMs) {
            session.say(msg::rs(msg::rstimeout));
            silenceSaid = true;
        }
        shownAtRequest = shown;
        if (session.link().isConnected())
            session.link().send(protocol::measurementRequest());
    };
    QTimer poll;
    poll.setInterval(kPollIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, request);
    QTimer stopLook;
    stopLook.setInterval(kStopLookMs);
    // wake() makes the wait test stopRequested() even while the link is silent.
    QObject::connect(&stopLook, &QTimer::timeout, [&session] { session.link().wake(); });

    request();
    poll.start();
    stopLook.start();
    session.link().waitFor(-1, [&] {
        return stopRequested() || csvFailed || (o.count > 0 && shown >= o.count);
    });
    // onLive refers to locals of this function and must not outlast it.
    session.onLive = nullptr;
    session.link().onConnectionChange = nullptr;
    return csvFailed ? kFileRefused : kDone;
}

}  // namespace cli
