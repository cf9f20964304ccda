#pragma once
// TEasyHID keeps the program's one connection to a USB HID device chosen by vendor and
// product id. A background reader opens the device, reopens it after unplugging, reads
// 64-byte input reports and hands every status line, connection change and report to
// the user-interface thread, waiting until the handler there has returned. Output
// reports are written from the user-interface thread with Write().
//
// States: Stopped (no reader), Searching (reader running, one open attempt every
// 200 ms), Connected (device open). The window's link pauses 200 ms before its first
// notification and before every open attempt; a link that opens at once (the
// command-line tool's) pauses only between attempts that failed. While connected the reader looks at the device at
// least every 100 ms, which also notices an unplug; from a write until its answer has
// come it reads in slices of a few milliseconds, so that the answer is there at once.

#include "hid/CommTrace.h"
#include "hid/HidApi.h"
#include "hid/UiHandOff.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace hid {

// The device to open.
class TUSBSettings {
public:
    quint16 VID = 1240;
    quint16 PID = 63;
};

// The open device, shared by the reader and the user-interface thread. hidapi keeps state
// per device (its last error text) that every call replaces, and documents no thread
// safety for one device: a write during a read frees that text twice. So every call into
// the device runs here, one at a time. The reader never blocks in the device for longer
// than a short slice and steps aside between two slices for a waiting write, which
// therefore waits at most one slice; the writer never depends on the reader being free
// (the reader may be blocked in a hand-off to the very thread that writes).
class DeviceSlot {
public:
    void set(std::unique_ptr<HidDevice> device);
    void close();  // waits for a call under way
    bool isOpen() const;
    // Reader thread: one read of at most `milliseconds` (0: a look that does not wait),
    // after any waiting write.
    int readSlice(unsigned char* data, size_t length, int milliseconds);
    // Reader thread: waits, without holding the device, until a write has been made
    // since the last ask (true) or `milliseconds` have passed or stop is set (false).
    bool waitForWrite(int milliseconds, const std::atomic<bool>& stop);
    // Reader thread: whether a write has been made since the last ask.
    bool wroteSinceLastAsked();
    // Lets a waitForWrite() look at its stop flag again.
    void wake();
    int write(const unsigned char* data, size_t length);  // -1 when none is open
    std::wstring productString();                          // empty when none is open

private:
    // A call from the user-interface thread, let in before the reader's next slice.
    template <typename Call>
    auto callBetweenSlices(Call call);

    // Held for every call into the device.
    mutable std::mutex mutex_;
    std::condition_variable callDone_;
    std::atomic<int> callsWaiting_{0};
    quint64 writes_ = 0;      // under mutex_
    quint64 writesSeen_ = 0;  // by the reader, under mutex_
    std::unique_ptr<HidDevice> device_;
};

class TUsbHidBackgroundThread;

class TEasyHID : public QObject {
    Q_OBJECT
public:
    static constexpr int kReportLength = 64;
    // The longest a read holds the device, so the most a write waits. Shorter slices
    // cost CPU, which is why the reader reads in slices only while an answer may come.
    static constexpr int kReadSliceMs = 5;
    // How long after a write the reader reads in slices, unless the answer comes sooner.
    static constexpr int kAnswerWindowMs = 200;
    // Otherwise it looks at the device this often, without waiting in it.
    static constexpr int kIdleLookMs = 100;
    // Between two open attempts, and where the link does not open at once, before the
    // first notification and every attempt.
    static constexpr int kOpenPauseMs = 200;

    enum class Pacing {
        PausedOpens,  // a pause before the first notification and before every attempt
        OpenAtOnce,   // the first attempt at once; a pause only after one that failed
    };

    // api must outlive the component.
    explicit TEasyHID(HidApi& api, QObject* owner = nullptr);
    ~TEasyHID() override;

    qint64 OutputReportByteLength = kReportLength;
    TUSBSettings& USBSettings() { return usbSettings_; }
    // Takes effect at the next StartReader().
    void setPacing(Pacing pacing) { pacing_ = pacing; }
    static QString Version() { return QStringLiteral("0.01b"); }
    bool IsConnected() const { return isConnected_; }

    void StartReader();
    void StopReader();
    // Writes OutputReportByteLength bytes of data (byte 0 the report number); -1 and no
    // call when no device is open.
    qint64 Write(const unsigned char* data);
    std::wstring GetProductString();

    // From now on every report written and received, and every connection and loss, goes
    // into `trace` too; null stops tracing. Any thread. Nothing else changes: the same
    // calls reach the device, the same events the window.
    void setTrace(std::shared_ptr<CommTrace> trace) { trace_.set(std::move(trace)); }
    std::shared_ptr<CommTrace> trace() const { return trace_.get(); }

signals:
    void OnConnectionEvent(bool Connectstate);
    void OnShowStatus(const QString& Status);
    // Data is the reader's buffer, valid only during the call; Length is 64.
    void OnRecvData(const unsigned char* Data, qint64 Length);
    // The same report as 64 single-byte characters, zero bytes included.
    void OnRecvText(const QByteArray& RecvString);
    // The transmitter is listed at `node` but cannot be opened, and why: once per plug,
    // not at every attempt. OpenRefusal::None follows when that node has gone again
    // without ever being opened, so whatever showed the reason can clear it.
    void OnOpenRefused(const QString& node, hid::OpenRefusal refusal, const QString& detail);

private:
    void announce(bool connected);

    HidApi& api_;
    TUSBSettings usbSettings_;
    Pacing pacing_ = Pacing::PausedOpens;
    bool isConnected_ = false;
    DeviceSlot device_;
    TraceSlot trace_;
    UiHandOff handOff_;
    std::unique_ptr<TUsbHidBackgroundThread> reader_;
};

// The reader. It touches the component only through the notification links, each run on
// the user-interface thread while the reader waits, and through the device and trace slots.
class TUsbHidBackgroundThread : public QThread {
    Q_OBJECT
public:
    struct Links {
        std::function<void(const QString&)> status;
        std::function<void()> connected;
        std::function<void()> disconnected;
        std::function<void(const unsigned char*, qint64)> data;
        std::function<void(const QByteArray&)> text;
        std::function<void(const QString&, OpenRefusal, const QString&)> refused;
    };

    TUsbHidBackgroundThread(HidApi& api, DeviceSlot& device, TraceSlot& trace,
                            UiHandOff& handOff, Links links, quint16 vid, quint16 pid,
                            TEasyHID::Pacing pacing);

    void requestStop();
    bool hasEnded() const { return ended_; }

protected:
    void run() override;

private:
    void handOver(const std::function<void()>& work) { handOff_.call(work); }
    void openDevice();
    void explainRefusal();
    void showStatus(const QString& line);
    void sleepUnlessStopped(int milliseconds);
    void readOnce();
    int readOrLook();
    void expectAnswers(int milliseconds);

    HidApi& api_;
    DeviceSlot& device_;
    TraceSlot& trace_;
    UiHandOff& handOff_;
    Links links_;
    const quint16 vid_;
    const quint16 pid_;
    const TEasyHID::Pacing pacing_;

    unsigned char buffer_[TEasyHID::kReportLength] = {};
    qint64 lastReadResult_ = 0;
    QString statusText_;
    QByteArray receivedText_;
    // The node whose refusal was told last; empty while none is pending.
    std::string explainedPath_;
    QString refusedNode_;
    OpenRefusal refusal_ = OpenRefusal::None;
    QString refusalDetail_;
    qint32 ReportCounter = 0;
    bool openFailed_ = false;  // the last open attempt failed
    std::chrono::steady_clock::time_point answersUntil_;
    // A report has just come: look once more, without waiting, for one right behind it.
    bool lookBehindReport_ = false;

    std::atomic<bool> stopRequest_{false};
    std::atomic<bool> ended_{false};
    std::mutex sleepMutex_;
    std::condition_variable sleepWake_;
};

}  // namespace hid
