/*
 * Records what the link signals and what the simulator process prints as lists of text, and builds
 * waits and checks on them. The code here only appends to these lists, so a caller notes the size
 * before an action and searches from there, which keeps earlier events from passing for new ones.
 * Texts are compared whole, so their wording is part of the checks.
 */
#include "LinkProbe.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

void printLine(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// These words end up in the event text that checks compare, so changing one changes what they
// expect.
QString refusalName(hid::OpenRefusal refusal)
{
    switch (refusal) {
    case hid::OpenRefusal::None:
        return QStringLiteral("none");
    case hid::OpenRefusal::AccessDenied:
        return QStringLiteral("access denied");
    case hid::OpenRefusal::Busy:
        return QStringLiteral("busy");
    case hid::OpenRefusal::Other:
        break;
    }
    return QStringLiteral("other");
}

}  // namespace

LinkProbe::LinkProbe(hid::TEasyHID& link, QString simPath)
    : link_(link), simPath_(std::move(simPath))
{
    connect(&link, &hid::TEasyHID::OnShowStatus, this,
            [this](const QString& line) { record(QStringLiteral("status: ") + line); });
    connect(&link, &hid::TEasyHID::OnConnectionEvent, this, [this](bool state) {
        // Asked inside the handler and before the event is recorded, so whoever waits for the
        // event finds the product already set.
        if (state)
            productInHandler_ = QString::fromStdWString(link_.GetProductString());
        QString event = QStringLiteral("connection: ") + (state ? "true" : "false");
        // The addition makes a contradiction fail by itself: "connection: true, but IsConnected is
        // false" never equals "connection: true", so a wait for the latter runs out.
        if (link_.IsConnected() != state)
            event += QStringLiteral(", but IsConnected is ") + (state ? "false" : "true");
        record(event);
    });
    connect(&link, &hid::TEasyHID::OnRecvData, this,
            [this](const unsigned char* data, qint64 length) {
                // Copies the bytes, so the kept report does not depend on the link's buffer after
                // the handler returns.
                reports_ << QByteArray(reinterpret_cast<const char*>(data),
                                       static_cast<qsizetype>(length));
                record(QStringLiteral("data: ") + hex(reports_.constLast()));
            });
    connect(&link, &hid::TEasyHID::OnRecvText, this, [this](const QByteArray& text) {
        // Compares with the newest report, which relies on the data signal arriving before the
        // text signal of the same report.
        const bool same = !reports_.isEmpty() && text == reports_.constLast();
        record(QStringLiteral("text: %1 characters, %2")
                   .arg(text.size())
                   .arg(same ? "the bytes of the data" : "NOT the bytes of the data"));
    });

    connect(&link, &hid::TEasyHID::OnOpenRefused, this,
            [this](const QString& node, hid::OpenRefusal refusal, const QString& detail) {
                record(refusedEvent(node, refusal, detail));
            });

    // Error output then arrives in the same stream and is kept among the simulator's lines too.
    sim_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&sim_, &QProcess::readyReadStandardOutput, this, [this] { readSimOutput(); });
}

LinkProbe::~LinkProbe()
{
    if (sim_.state() != QProcess::NotRunning) {
        sim_.kill();
        sim_.waitForFinished(5000);
    }
}

void LinkProbe::record(const QString& event)
{
    events_ << event;
    printLine(QStringLiteral("link| ") + event);
}

bool LinkProbe::waitForEvent(const QString& event, qsizetype from, int milliseconds)
{
    return waitUntil([&] { return events_.indexOf(event, from) >= 0; }, milliseconds);
}

// Gives the first report after the mark, not the newest: with from = 2 it waits for a third report
// and returns that one, even if more have come.
std::optional<QByteArray> LinkProbe::waitForReport(qsizetype from, int milliseconds)
{
    if (!waitUntil([&] { return reports_.size() > from; }, milliseconds))
        return std::nullopt;
    return reports_.at(from);
}

bool LinkProbe::startSim(const QStringList& arguments)
{
    info(QStringList(QStringList{QStringLiteral("starting"), simPath_} + arguments).join(' '));
    sim_.start(simPath_, arguments);
    // Tells only that the process runs; what it does after that shows in its output lines.
    const bool started = sim_.waitForStarted(kWaitMs);
    return check(started, QStringLiteral("sim-start"),
                 started ? QStringLiteral("running") : sim_.errorString());
}

// Succeeds only on a normal exit with code 0 and a "device removed" line printed after the mark.
// The detail is written on every path, so the pointer must not be null.
bool LinkProbe::stopSim(QString* detail)
{
    const qsizetype mark = simLines_.size();
    sim_.terminate();
    if (!waitUntil([this] { return sim_.state() == QProcess::NotRunning; }, kWaitMs)) {
        *detail = QStringLiteral("still running after SIGTERM");
        sim_.kill();
        sim_.waitForFinished(5000);
        return false;
    }
    // The process may have ended with its last lines still unread, and the search below needs
    // them.
    readSimOutput();
    const bool removed =
        simLines_.indexOf(QStringLiteral("korvax-sim-uhid: device removed"), mark) >= 0;
    *detail = QStringLiteral("exit code %1%2")
                  .arg(sim_.exitStatus() == QProcess::NormalExit ? sim_.exitCode() : -1)
                  .arg(removed ? ", device removed" : ", no \"device removed\" line");
    return sim_.exitStatus() == QProcess::NormalExit && sim_.exitCode() == 0 && removed;
}

bool LinkProbe::waitForSimLine(const QString& line, qsizetype from, int milliseconds)
{
    return waitUntil([&] { return simLines_.indexOf(line, from) >= 0; }, milliseconds);
}

void LinkProbe::readSimOutput()
{
    // An unfinished line stays in the process's buffer until its newline comes, so no line is
    // recorded in pieces.
    while (sim_.canReadLine()) {
        const QString line = QString::fromUtf8(sim_.readLine()).trimmed();
        simLines_ << line;
        printLine(QStringLiteral("sim | ") + line);
    }
}

// Write gets no length, so the report must already have the full size the link sends. A successful
// call prints and counts three passes under the same name: connected, length returned, bytes seen
// by the model.
bool LinkProbe::writeToModel(const QByteArray& report, const QString& checkName)
{
    if (!check(link_.IsConnected(), checkName, QStringLiteral("IsConnected before the write")))
        return false;
    const qsizetype mark = simLines_.size();
    const qint64 result = link_.Write(reinterpret_cast<const unsigned char*>(report.constData()));
    if (!check(result == report.size(), checkName,
               QStringLiteral("Write returned %1 for %2 bytes").arg(result).arg(report.size())))
        return false;
    const QString expected = QStringLiteral("korvax-sim-uhid: model <- ") + hex(report);
    return check(waitForSimLine(expected, mark), checkName,
                 QStringLiteral("the model received the %1 bytes as written").arg(report.size()));
}

bool LinkProbe::check(bool ok, const QString& name, const QString& detail)
{
    printLine(QStringLiteral("%1 %2: %3").arg(ok ? "PASS" : "FAIL", name, detail));
    ++(ok ? passed_ : failed_);
    return ok;
}

void LinkProbe::info(const QString& text)
{
    printLine(QStringLiteral("INFO ") + text);
}

// The condition is tested before the deadline, so even a wait of 0 ms tests it once, and something
// that came during the last pause still counts. Between tests the event loop runs for about 20 ms,
// by which a wait can overrun.
bool LinkProbe::waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    // The link's hand-offs and the device's log both arrive through the event loop.
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QString LinkProbe::refusedEvent(const QString& node, hid::OpenRefusal refusal,
                                const QString& detail)
{
    // All three texts go in with one arg() call, so a percent sign and digit inside the node or
    // detail is not taken for a placeholder. A result looks like "refused: /dev/hidraw3 | access
    // denied | Permission denied".
    return QStringLiteral("refused: %1 | %2 | %3").arg(node, refusalName(refusal), detail);
}

// Bytes 0x42 and 0x0A become "42 0A"; writeToModel needs this to be the form in which the
// simulator logs them.
QString LinkProbe::hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
