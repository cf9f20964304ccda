/*
 * Runs single request and answer exchanges with the transmitter for the commands. awaitAnswer()
 * sends a request through the link and waits; reports arriving meanwhile go through handleReport()
 * to the answer handler, which calls back into this class as its sink. Those callbacks set
 * failure_, finished_, loaded_ or keptAnswer_, and the waiting condition looks at them, so each
 * flag has to be cleared before its request goes out. A command calls connectDevice() first;
 * without a connection an exchange ends at once with kNoTransmitter.
 */
#include "cli/CliSession.h"

#include "hid/CommTrace.h"
#include "protocol/ConfigFrame.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

#include <QFileDevice>

namespace cli {

namespace {

// The window's messages join their parts with a carriage return; a terminal wants lines.
QString asLines(QString message)
{
    message.replace(QChar(0x0D), QLatin1Char('\n'));
    return message;
}

}  // namespace

QString escapedForTerminal(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Looks at UTF-16 units one by one. The halves of a surrogate pair lie far above 0x9F, so
        // characters such as emoji pass unharmed. A bell, 0x07, becomes "\x07", padded to two
        // digits. A carriage return is escaped as well, which is why asLines() has to run before a
        // message gets here.
        const char16_t code = c.unicode();
        const bool control = (code < 0x20 && code != u'\n' && code != u'\t') || (code >= 0x7F && code <= 0x9F);
        if (control)
            shown += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void print(QIODevice& device, const QString& text)
{
    device.write(escapedForTerminal(text).toUtf8());
    // Only file devices have flush(); others, such as a QBuffer, take the text without it.
    if (auto* file = qobject_cast<QFileDevice*>(&device))
        file->flush();
}

CliSession::CliSession(hid::HidApi& api, const CliOptions& options, QIODevice& out,
                       QIODevice& err)
    : options_(options), out_(out), err_(err), link_(api)
{
    // The callbacks hold `this`, so the session must stay where it was constructed.
    link_.onReport = [this](const protocol::HidReport& report) { handleReport(report); };
    if (!options_.traceFile.isEmpty())
        startTrace(options_.traceFile);
}

void CliSession::startTrace(const QString& path)
{
    // As in the window: a trace that cannot be written is said once, and the command
    // goes on without it.
    QString error;
    // The path is captured by value because this callback can run long after startTrace() has
    // returned, when writing the trace fails later on.
    auto trace = hid::CommTrace::open(
        path, &error, &link_,
        [this, path](const QString& reason) {
            say(msg::rs(msg::rsmitschnittende).arg(path, msg::systemReason(reason)));
        },
        QStringLiteral("korvax-led-cli"));
    if (!trace) {
        say(msg::rs(msg::rsmitschnittfehler).arg(path, msg::systemReason(error)));
        return;
    }
    link_.setTrace(std::move(trace));
}

int CliSession::connectDevice()
{
    if (link_.connectWithin(options_.findTimeoutMs))
        return kDone;
    // A refusal is the more exact reason and goes first; the general message is for when the link
    // gave none.
    if (!link_.refusal().isEmpty())
        say(link_.refusal());
    else
        say(QStringLiteral("Kein Transmitter gefunden (USB %1:%2), %3 s gewartet.")
                .arg(protocol::kTransmitterVendorId, 4, 16, QLatin1Char('0'))
                .arg(protocol::kTransmitterProductId, 4, 16, QLatin1Char('0'))
                .arg(numfmt::formatGeneral(options_.findTimeoutMs / 1000.0)));
    return kNoTransmitter;
}

void CliSession::handleReport(const protocol::HidReport& report)
{
    answers_.handle(report.data(), *this);
}

int CliSession::awaitAnswer(const protocol::HidReport& request, const std::function<bool()>& done)
{
    // What an earlier exchange left behind would end this wait before its answer came.
    failure_.reset();
    finished_ = false;
    if (!link_.isConnected()) {
        say(msg::rs(msg::rsusb_getrennt));
        return kNoTransmitter;
    }
    // A failure ends the wait as well as success, so `answered` is true for both. That is why
    // failure_ is looked at first below.
    const bool answered = link_.writeAndWait(request, options_.answerTimeoutMs,
                                             [this, &done] { return failure_ || done(); });
    if (failure_) {
        say(asLines(*failure_));
        return kAnswerFailed;
    }
    if (!answered) {
        // No answer has two causes: with the link still up it is a timeout and kAnswerFailed, with
        // the device gone it is kNoTransmitter.
        say(link_.isConnected() ? msg::rs(msg::rstimeout) : msg::rs(msg::rsusb_getrennt));
        return link_.isConnected() ? kAnswerFailed : kNoTransmitter;
    }
    return kDone;
}

int CliSession::readConfiguration()
{
    loaded_ = false;
    keepAnswer_ = false;
    return awaitAnswer(protocol::readConfigRequest(), [this] { return loaded_; });
}

int CliSession::readConfigurationAnswer(protocol::HidReport& answer)
{
    // Only while keepAnswer_ is set does takeConfigForComparison() take an answer. It is cleared
    // after the wait whatever the result, so a later read loads its answer again.
    keptAnswer_.reset();
    keepAnswer_ = true;
    const int result =
        awaitAnswer(protocol::readConfigRequest(), [this] { return keptAnswer_.has_value(); });
    keepAnswer_ = false;
    if (result == kDone)
        answer = *keptAnswer_;
    return result;
}

int CliSession::writeConfiguration(const protocol::HidReport& frame)
{
    return awaitAnswer(frame, [this] { return finished_; });
}

int CliSession::exchangeRaw(const protocol::HidReport& request,
                            const std::function<bool(const protocol::HidReport&)>& accept)
{
    bool accepted = false;
    // The replacement refers to locals of this call, so the former handler must be back before
    // returning, on failure too. Reports that `accept` declines still reach the normal handling.
    const auto previous = link_.onReport;
    link_.onReport = [this, &accept, &accepted](const protocol::HidReport& report) {
        if (accept(report))
            accepted = true;
        else
            handleReport(report);
    };
    const int result = awaitAnswer(request, [&accepted] { return accepted; });
    link_.onReport = previous;
    return result;
}

void CliSession::failProgress(const QString& message)
{
    failure_ = message;
}

void CliSession::loadConfigFrame(const protocol::HidReport& answer)
{
    settings_.loadConfigFrame(answer);
    loaded_ = true;
}

bool CliSession::takeConfigForComparison(const protocol::HidReport& answer)
{
    if (!keepAnswer_)
        return false;
    keptAnswer_ = answer;
    return true;
}

// Asked for a measurement that passed every check: the first one's configuration
// checksum is the reference. Only the checksum bytes of the reference frame are compared.
std::optional<protocol::HidReport> CliSession::referenceFrame()
{
    const QByteArray& answer = answers_.ReceivedFrame();
    // The low byte comes first: 0x34 and 0x12 give 0x1234. The casts to quint8 matter where char
    // is signed, as 0xF0 would otherwise spread ones into the upper bits.
    lastChecksum_ = quint16(quint8(answer.at(6)) | (quint8(answer.at(7)) << 8));
    if (!referenceChecksum_)
        referenceChecksum_ = lastChecksum_;
    protocol::HidReport reference{};
    reference[protocol::kChecksumLow] = quint8(*referenceChecksum_ & 0xFF);
    reference[protocol::kChecksumHigh] = quint8(*referenceChecksum_ >> 8);
    return reference;
}

void CliSession::showMismatchWarning()
{
    say(QStringLiteral("Die Konfiguration im Transmitter hat sich geändert (Prüfsumme %1, "
                       "vorher %2).")
            .arg(protocol::hex4(lastChecksum_), protocol::hex4(*referenceChecksum_)));
    // Moved on only after the message, which still needs the old value. Further answers with the
    // new checksum then match, so one change is reported once.
    referenceChecksum_ = lastChecksum_;
}

void CliSession::showLiveValues(const protocol::LiveValues& values)
{
    // Calling an empty std::function throws, and commands that do not measure leave onLive unset.
    if (onLive)
        onLive(values);
}

}  // namespace cli
