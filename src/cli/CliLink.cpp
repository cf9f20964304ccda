/*
 * Turns the link's signals into blocking calls: a wait runs a local event loop, and what arrives
 * from the link wakes it to test its condition. A report goes to the callback before wake(),
 * because the callback may change what the condition looks at. loop_ and done_ belong to the
 * innermost wait and are null outside one.
 */
#include "cli/CliLink.h"

#include "app/OpenRefusalText.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace cli {

CliLink::CliLink(hid::HidApi& api) : link_(api)
{
    link_.USBSettings().VID = protocol::kTransmitterVendorId;
    link_.USBSettings().PID = protocol::kTransmitterProductId;
    // A command is run to be done: nobody waits for a window to come up first.
    link_.setPacing(hid::TEasyHID::Pacing::OpenAtOnce);
    connect(&link_, &hid::TEasyHID::OnRecvData, this,
            [this](const unsigned char* data, qint64 length) {
                protocol::HidReport report{};
                // A shorter report leaves zeros at the end, a longer one is cut to the report's
                // size.
                std::copy_n(data, std::min<qint64>(length, qint64(report.size())), report.begin());
                if (onReport)
                    onReport(report);
                wake();
            });
    connect(&link_, &hid::TEasyHID::OnConnectionEvent, this, [this](bool connected) {
        if (onConnectionChange)
            onConnectionChange(connected);
        wake();
    });
    connect(&link_, &hid::TEasyHID::OnOpenRefused, this,
            [this](const QString& node, hid::OpenRefusal refusal, const QString& detail) {
                // Only kept, without a wake: a refusal alone does not cut connectWithin() short.
                refusal_ = app::openRefusalText(node, refusal, detail);
            });
}

CliLink::~CliLink()
{
    link_.StopReader();
}

bool CliLink::connectWithin(int timeoutMs)
{
    link_.StartReader();
    return waitFor(timeoutMs, [this] { return link_.IsConnected(); });
}

QString CliLink::productString()
{
    return QString::fromStdWString(link_.GetProductString());
}

bool CliLink::send(const protocol::HidReport& report)
{
    return link_.Write(report.data()) >= 0;
}

bool CliLink::writeAndWait(const protocol::HidReport& report, int timeoutMs,
                           const std::function<bool()>& done)
{
    if (!send(report))
        return false;
    return waitFor(timeoutMs, done);
}

bool CliLink::waitFor(int timeoutMs, const std::function<bool()>& done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0)
        timer.start(timeoutMs);
    // A callback may start a wait of its own while this loop runs, so the outer wait is remembered
    // and put back afterwards.
    QEventLoop* const outerLoop = loop_;
    const std::function<bool()>* const outerDone = done_;
    loop_ = &loop;
    done_ = &done;
    loop.exec();
    loop_ = outerLoop;
    done_ = outerDone;
    // Asked once more, since the loop ends by wake() as well as by the time-out.
    return done();
}

void CliLink::wake()
{
    if (loop_ && done_ && (*done_)())
        loop_->quit();
}

}  // namespace cli
