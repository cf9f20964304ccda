#pragma once
// A HidApi whose one device is driven by the test: plug it in and out, script what its
// reads return, and look at what was written, how often it was opened and closed, with
// which time-outs it was read, and whether two calls into it ever ran at once.

#include "hid/HidApi.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ScriptedHidApi : public hid::HidApi {
public:
    struct Shared;

    ScriptedHidApi();
    ~ScriptedHidApi() override;

    std::unique_ptr<hid::HidDevice> open(unsigned short vid, unsigned short pid) override;
    std::vector<std::string> listPaths(unsigned short vid, unsigned short pid) override;
    hid::OpenProblem whyNotOpen(const std::string& path) override;

    void plug();
    // The open device's next read fails with -1; opening fails until plug().
    void unplug();
    // What the next reads return: the bytes (their count is the result).
    void queueRead(const QByteArray& bytes);
    // The next read returns -1 (a broken link), without unplugging.
    void queueFailure();
    // From now on every write fails with -1 and every `readsPerFailure`-th read fails
    // with -1 after waiting its time-out, as a device does while it goes away.
    void failCalls(int readsPerFailure);
    // Lists the device at `path` while it cannot be opened, for the reason given (plug()
    // lets it open; an empty path lists nothing again).
    void listRefused(const std::string& path, hid::OpenProblem problem);
    // How often the link asked why a listed device would not open.
    int whyNotOpenCalls() const;

    int openCalls() const;
    int closeCount() const;
    int writeCalls() const;
    QList<QByteArray> written() const;
    // The time-out of every read so far, in milliseconds, oldest first.
    QList<int> readTimeouts() const;
    // Every read and write into the device, in the order they began: "read N" (its
    // time-out in milliseconds) or "write".
    QList<QByteArray> calls() const;
    // When each open attempt began.
    QList<std::chrono::steady_clock::time_point> openTimes() const;
    // Calls into a device that began while another call into it was under way.
    int overlappingCalls() const;
    // Waits (without an event loop) until every scripted read has been taken.
    bool waitUntilReadsTaken(int milliseconds) const;

    unsigned short lastVid = 0;
    unsigned short lastPid = 0;

private:
    std::shared_ptr<Shared> shared_;
};
