#pragma once
// The tools of korvax-link-probe: it records everything the real HID link hands to the
// user-interface thread, starts and stops korvax-sim-uhid (the device) and reads its
// log, and prints every event and every check result on standard output:
//
//   link| <event>    what the link raised ("status: ...", "connection: true", "data: ...",
//                    "refused: <node> | <reason> | <the system's words>")
//   sim | <line>     what korvax-sim-uhid wrote
//   PASS <check>: <detail>   /   FAIL <check>: <detail>   /   INFO <text>

#include "hid/EasyHID.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

class LinkProbe : public QObject {
public:
    // Generous: the guest runs without acceleration on a shared machine.
    static constexpr int kWaitMs = 30000;

    LinkProbe(hid::TEasyHID& link, QString simPath);
    ~LinkProbe() override;

    // --- the link's events, in order -------------------------------------------------
    qsizetype eventCount() const { return events_.size(); }
    QStringList eventsSince(qsizetype from) const { return events_.mid(from); }
    bool waitForEvent(const QString& event, qsizetype from, int milliseconds = kWaitMs);
    // Every report OnRecvData delivered, in order.
    const QList<QByteArray>& reports() const { return reports_; }
    // The next report after the first `from`, or nothing within the time.
    std::optional<QByteArray> waitForReport(qsizetype from, int milliseconds = kWaitMs);
    // GetProductString() and IsConnected() as seen inside the last connected handler.
    QString productInConnectedHandler() const { return productInHandler_; }

    // --- the device --------------------------------------------------------------------
    bool startSim(const QStringList& arguments);
    // SIGTERM; true when it ended with exit code 0 after removing the device.
    bool stopSim(QString* detail);
    qsizetype simLineCount() const { return simLines_.size(); }
    bool waitForSimLine(const QString& line, qsizetype from, int milliseconds = kWaitMs);

    // Writes one 64-byte report through the link as the program does (only while
    // connected) and waits until korvax-sim-uhid shows that the model received exactly
    // these bytes. Reports PASS/FAIL under checkName.
    bool writeToModel(const QByteArray& report, const QString& checkName);

    // --- results -----------------------------------------------------------------------
    bool check(bool ok, const QString& name, const QString& detail);
    void info(const QString& text);
    int passed() const { return passed_; }
    int failed() const { return failed_; }

    static bool waitUntil(const std::function<bool()>& condition, int milliseconds);
    static QString refusedEvent(const QString& node, hid::OpenRefusal refusal,
                                const QString& detail);
    static QString hex(const QByteArray& bytes);  // "00 42 0A ...", as korvax-sim-uhid logs

private:
    void record(const QString& event);
    void readSimOutput();

    hid::TEasyHID& link_;
    const QString simPath_;
    QProcess sim_;
    QStringList events_;
    QList<QByteArray> reports_;
    QStringList simLines_;
    QString productInHandler_;
    int passed_ = 0;
    int failed_ = 0;
};
