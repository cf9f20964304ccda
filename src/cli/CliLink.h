#pragma once
// The command-line tool's hold on the transmitter: the program's HID link (TEasyHID) run
// from a local event loop. A command writes a report and waits until what it waits for
// has arrived, or its time is up; every report received goes to `onReport` first.

#include "hid/EasyHID.h"
#include "hid/HidApi.h"
#include "protocol/HidReport.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QEventLoop;

namespace cli {

class CliLink : public QObject {
    Q_OBJECT
public:
    // `api` must outlive the link.
    explicit CliLink(hid::HidApi& api);
    ~CliLink() override;

    // Starts the reader and waits until the transmitter is open or `timeoutMs` has passed.
    bool connectWithin(int timeoutMs);
    bool isConnected() const { return link_.IsConnected(); }
    // Why a transmitter that is listed cannot be opened; empty when nothing was said.
    const QString& refusal() const { return refusal_; }
    QString productString();

    // Traces every report from now on into `trace`; null stops tracing.
    void setTrace(std::shared_ptr<hid::CommTrace> trace) { link_.setTrace(std::move(trace)); }

    // Writes `report`; false when no device is open.
    bool send(const protocol::HidReport& report);
    // Writes `report` (false when no device is open), then runs until `done` holds or
    // `timeoutMs` has passed (a negative time waits for `done` alone). True when done.
    bool writeAndWait(const protocol::HidReport& report, int timeoutMs,
                      const std::function<bool()>& done);
    // Runs until `done` holds or the time is up, without writing.
    bool waitFor(int timeoutMs, const std::function<bool()>& done);
    // Lets a wait look at its condition again (after something outside the link changed).
    void wake();

    std::function<void(const protocol::HidReport&)> onReport;
    std::function<void(bool connected)> onConnectionChange;

private:
    hid::TEasyHID link_;
    QString refusal_;
    QEventLoop* loop_ = nullptr;
    const std::function<bool()>* done_ = nullptr;
};

}  // namespace cli
