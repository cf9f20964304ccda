#pragma once
// A communication trace for support: every report the link writes and every report it
// receives, one line each, appended to a text file. The window starts it from "Datei" in
// the service mode or with `--trace FILE`; anything that owns a TEasyHID can hand it one.
//
// The file, UTF-8, one line per entry:
//
//   # KORVAX-LED communication trace                          the head, written each time
//   # program: korvax-led 1.4.0                               the file is opened, so a file
//   # platform: Debian GNU/Linux 12 (bookworm); linux ...     used twice holds two heads
//   # started: 2026-12-15 22:40:31.123 +01:00
//   # lines: local time, -> written / <- received / ** link event, kind, 64 bytes in hex
//   # product: KORVAX-LED (simuliert)                         or "(not connected)"
//   2026-12-15 22:40:32.001 -> M 00 42 01 4D 00 00 ... 00    a report written
//   2026-12-15 22:40:32.009 <- M 43 1D 00 4D 01 01 ... 00    a report received
//   2026-12-15 22:40:40.512 ** disconnected                  what the link saw happen
//
// The kind is report byte 3 in both directions: the command letter of a written report
// (after report number, "B" and size) and the answer kind of a received one (after "C",
// length and a spare byte); "." when that byte is no printable letter.
// A report the device sent short, which the link drops, is traced with the bytes it had.
//
// Each line is flushed to the system as it is written (no sync to the disk), so a crash
// of the program loses nothing that was traced. A file that cannot be written ends the
// trace: the reason is returned by open() or given once to the failure sink; the link
// and the program go on as before. The sink never runs while the link holds a lock of
// its own, and given a context it runs there, later, by that object's event loop.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QIODevice;
class QObject;

namespace hid {

class CommTrace {
public:
    enum class Direction { Written, Received };
    // Told why the trace ended, once. Without a context: at once, on the thread whose line
    // could not be written (the reader's for a received report).
    using FailureSink = std::function<void(const QString& reason)>;

    // The program the head names unless told otherwise.
    static constexpr char kWindowProgram[] = "korvax-led";

    // Opens `path` for appending and writes the head, naming `program`. Null, with the
    // reason in `error`, when the file cannot be opened or written; the sink is then not
    // called.
    static std::shared_ptr<CommTrace> open(const QString& path, QString* error,
                                           FailureSink onFailure = {},
                                           const QString& program = QLatin1String(kWindowProgram));
    // The same, the sink queued to `context`'s thread: whoever hit the failure, the reader
    // above all, goes on at once, and the sink may stop the trace or show a message.
    // `context` must outlive every thread that writes into the trace.
    static std::shared_ptr<CommTrace> open(const QString& path, QString* error, QObject* context,
                                           FailureSink onFailure,
                                           const QString& program = QLatin1String(kWindowProgram));
    // What open() opens for `path`; empty means the file. Tests replace it with a device
    // that fails part way, which no file does for root.
    inline static std::function<std::unique_ptr<QIODevice>(const QString& path)> deviceFor;

    // Traces into `device`, open for writing; writes the head. Check failed() after.
    CommTrace(std::unique_ptr<QIODevice> device, FailureSink onFailure,
              const QString& program = QLatin1String(kWindowProgram));
    ~CommTrace();
    CommTrace(const CommTrace&) = delete;
    CommTrace& operator=(const CommTrace&) = delete;

    // Any thread: one report, `length` bytes of it.
    void record(Direction direction, const unsigned char* data, qsizetype length);
    // The last line of the head: the product of the transmitter open now, none while none is.
    void noteProduct(const std::optional<QString>& product);
    // Link events between the reports.
    void noteConnected(const QString& product);
    void noteDisconnected();
    void noteWriteFailed(qint64 result);

    bool failed() const { return failed_; }
    // Why the trace ended; empty while it runs.
    QString error() const;

    // One report line without its line end, as record() writes it at `msecsSinceEpoch`.
    static QByteArray reportLine(qint64 msecsSinceEpoch, Direction direction,
                                 const unsigned char* data, qsizetype length);

private:
    friend class TraceSlot;
    // Tells the sink why the trace ended; empty when there is nothing to tell.
    using Tell = std::function<void()>;

    // Each writes one line and hands back the telling of the failure that ended the trace
    // with it, for a caller that holds a lock to run once it has let go.
    [[nodiscard]] Tell write(const QByteArray& line);
    [[nodiscard]] Tell writeProduct(const std::optional<QString>& product);
    [[nodiscard]] Tell writeEvent(const QString& text);
    [[nodiscard]] Tell writeConnected(const QString& product);
    [[nodiscard]] Tell writeDisconnected();
    static void tell(const Tell& told);

    mutable std::mutex mutex_;
    std::unique_ptr<QIODevice> device_;
    FailureSink onFailure_;
    QString error_;  // under mutex_
    std::atomic<bool> failed_{false};
};

// Where the link keeps the trace in force, shared by its reader and the thread that
// writes. The reader takes it once per report without waiting on the device, so tracing
// or not, a report reaches the window as fast; and neither waits for a line another
// thread is writing.
class TraceSlot {
public:
    // Null stops tracing. A new trace learns the product of the transmitter open now.
    void set(std::shared_ptr<CommTrace> trace);
    std::shared_ptr<CommTrace> get() const;
    // The reader opened the transmitter, or lost it.
    void connected(const QString& product);
    void disconnected();

private:
    // Keeps the product lines and the link events in the order they happened, so it is
    // held across their lines; the sink is told only once it is let go. trace_ changes
    // under both locks, so either is enough to read it.
    std::mutex order_;
    // Held to copy or replace the pointer only, never across a line.
    mutable std::mutex mutex_;
    std::shared_ptr<CommTrace> trace_;
    QString product_;  // under order_
    bool open_ = false;  // under order_
};

}  // namespace hid
