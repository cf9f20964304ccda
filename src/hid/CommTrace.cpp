#include "hid/CommTrace.h"

#include "files/WholeWrites.h"
#include "protocol/HexDump.h"
#include "text/ProgramVersion.h"

#include <QDateTime>
#include <QObject>
#include <QFile>
#include <QSysInfo>

#include <limits>

namespace hid {

namespace {

// `value` with leading zeros to `digits` places.
void appendNumber(QByteArray& out, int value, int digits)
{
    // Filled from the last place backwards: 7 in 2 digits becomes "07". `digits` may be 8 at most,
    // `value` must not be negative, and places beyond `digits` are dropped.
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(text, digits);
}

// Local time to the millisecond, every field with its leading zeros.
QByteArray timeStamp(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    QByteArray out;
    out.reserve(23);
    appendNumber(out, date.year(), 4);
    out += '-';
    appendNumber(out, date.month(), 2);
    out += '-';
    appendNumber(out, date.day(), 2);
    out += ' ';
    appendNumber(out, clock.hour(), 2);
    out += ':';
    appendNumber(out, clock.minute(), 2);
    out += ':';
    appendNumber(out, clock.second(), 2);
    out += '.';
    appendNumber(out, clock.msec(), 3);
    return out;
}

// The local time of a report, as timeStamp() writes it. A report line is written for every
// report, so the zone is asked for its offset once a minute only (no zone changes its
// offset within a minute); the rest is arithmetic on UTC, which asks no zone.
QByteArray localTimeStamp(qint64 msecsSinceEpoch)
{
    constexpr qint64 kMinute = 60 * 1000;
    thread_local qint64 minuteAsked = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetMsecs = 0;
    const qint64 minute = msecsSinceEpoch >= 0 ? msecsSinceEpoch / kMinute
                                               : (msecsSinceEpoch - kMinute + 1) / kMinute;
    if (minute != minuteAsked) {
        offsetMsecs = qint64(QDateTime::fromMSecsSinceEpoch(minute * kMinute).offsetFromUtc()) * 1000;
        minuteAsked = minute;
    }
    return timeStamp(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch + offsetMsecs, Qt::UTC));
}

// "+01:00": support compares traces from other time zones with its own logs.
QByteArray utcOffset(const QDateTime& time)
{
    const int minutes = time.offsetFromUtc() / 60;
    // The sign is taken from the whole offset, since the hours alone can lose it: -30 minutes is 0
    // hours and gives "-00:30", -210 gives "-03:30".
    QByteArray out(1, minutes < 0 ? '-' : '+');
    appendNumber(out, qAbs(minutes) / 60, 2);
    out += ':';
    appendNumber(out, qAbs(minutes) % 60, 2);
    return out;
}

QString platform()
{
    return QSysInfo::prettyProductName() + QStringLiteral("; ") + QSysInfo::kernelType()
           + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral("; ")
           + QSysInfo::currentCpuArchitecture();
}

}  // namespace

// --- CommTrace ----------------------------------------------------------------------

std::shared_ptr<CommTrace> CommTrace::open(const QString& path, QString* error,
                                           FailureSink onFailure, const QString& program)
{
    std::unique_ptr<QIODevice> file =
        deviceFor ? deviceFor(path) : std::make_unique<QFile>(path);
    // Appending: a trace started again, after a crash too, keeps what the last one wrote.
    // Lines end in "\n" on every platform, as the configuration files do.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    auto trace = std::make_shared<CommTrace>(std::move(file), std::move(onFailure), program);
    if (trace->failed()) {
        if (error)
            *error = trace->error();
        return nullptr;
    }
    return trace;
}

std::shared_ptr<CommTrace> CommTrace::open(const QString& path, QString* error,
                                           QObject* context, FailureSink onFailure,
                                           const QString& program)
{
    Q_ASSERT(context);
    FailureSink queued;
    // An empty sink stays empty, so write() sees that there is nobody to tell. Wrapped regardless,
    // it would be called as an empty function in the context's thread.
    if (onFailure) {
        queued = [context, onFailure = std::move(onFailure)](const QString& reason) {
            QMetaObject::invokeMethod(
                context, [onFailure, reason] { onFailure(reason); }, Qt::QueuedConnection);
        };
    }
    return open(path, error, std::move(queued), program);
}

CommTrace::CommTrace(std::unique_ptr<QIODevice> device, FailureSink onFailure,
                     const QString& program)
    : device_(std::move(device))
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString head =
        QStringLiteral("# KORVAX-LED communication trace\n# program: ") + program
        + QLatin1Char(' ') + GetProgramVersion() + QStringLiteral("\n# platform: ") + platform()
        + QStringLiteral("\n# started: ") + QString::fromLatin1(timeStamp(now) + ' ' + utcOffset(now))
        + QStringLiteral("\n# lines: local time, -> written / <- received / ** link event, "
                         "kind (report byte 3), 64 bytes in hex\n");
    // Nothing to tell yet: a head that cannot be written is open()'s to say, not the sink's.
    (void)write(head.toUtf8());
    onFailure_ = std::move(onFailure);
}

// Defined here because the header only declares QIODevice, and deleting device_ needs the complete
// type.
CommTrace::~CommTrace() = default;

QByteArray CommTrace::reportLine(qint64 msecsSinceEpoch, Direction direction,
                                 const unsigned char* data, qsizetype length)
{
    QByteArray line;
    line.reserve(32 + 3 * int(length));
    line += localTimeStamp(msecsSinceEpoch);
    line += direction == Direction::Written ? " -> " : " <- ";
    const unsigned char kind = length > 3 ? data[3] : 0;
    line += kind > 0x20 && kind < 0x7F ? char(kind) : '.';
    line += protocol::hexBytes(QByteArrayView(data, length));
    return line;
}

void CommTrace::record(Direction direction, const unsigned char* data, qsizetype length)
{
    // Only spares the formatting once the trace has ended; write() checks again under the lock, as
    // another thread may fail in between.
    if (failed_)
        return;
    QByteArray line =
        reportLine(QDateTime::currentMSecsSinceEpoch(), direction, data, length);
    line += '\n';
    tell(write(line));
}

// The note functions tell the sink at once and are for callers that hold no lock the sink might
// need. TraceSlot holds order_, so it uses the write functions and tells later.
void CommTrace::noteProduct(const std::optional<QString>& product)
{
    tell(writeProduct(product));
}

void CommTrace::noteConnected(const QString& product)
{
    tell(writeConnected(product));
}

void CommTrace::noteDisconnected()
{
    tell(writeDisconnected());
}

void CommTrace::noteWriteFailed(qint64 result)
{
    tell(writeEvent(QStringLiteral("write failed: %1").arg(result)));
}

QString CommTrace::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

CommTrace::Tell CommTrace::writeProduct(const std::optional<QString>& product)
{
    return write(QStringLiteral("# product: %1\n")
                     .arg(product ? *product : QStringLiteral("(not connected)"))
                     .toUtf8());
}

CommTrace::Tell CommTrace::writeEvent(const QString& text)
{
    if (failed_)
        return {};
    return write(timeStamp(QDateTime::currentDateTime()) + " ** " + text.toUtf8() + '\n');
}

CommTrace::Tell CommTrace::writeConnected(const QString& product)
{
    return writeEvent(QStringLiteral("connected: ") + product);
}

CommTrace::Tell CommTrace::writeDisconnected()
{
    return writeEvent(QStringLiteral("disconnected"));
}

void CommTrace::tell(const Tell& told)
{
    if (told)
        told();
}

CommTrace::Tell CommTrace::write(const QByteArray& line)
{
    std::lock_guard lock(mutex_);
    if (failed_)
        return {};
    // To the system, not to the disk: what the program traced outlives the program.
    const std::optional<QString> failed = files::appendWhole(*device_, line);
    if (!failed)
        return {};
    error_ = *failed;
    failed_ = true;
    // Told outside this lock and any of the caller's: the sink may well look at the trace.
    if (!onFailure_)
        return {};
    // Moving the sink out means it can be told only once. The returned call owns both sink and
    // reason, so it can still run after the trace itself has been destroyed.
    return [sink = std::move(onFailure_), reason = error_] { sink(reason); };
}

// --- TraceSlot ----------------------------------------------------------------------

void TraceSlot::set(std::shared_ptr<CommTrace> trace)
{
    CommTrace::Tell told;
    {
        std::lock_guard order(order_);
        // The product line is in the file before the reader can find the trace, so it
        // stays the last line of the head.
        if (trace)
            told = trace->writeProduct(open_ ? std::optional(product_) : std::nullopt);
        std::lock_guard lock(mutex_);
        trace_ = std::move(trace);
    }
    // Run after order_ is released: a sink that calls set() to stop the trace would otherwise lock
    // the same mutex twice on one thread.
    CommTrace::tell(told);
}

std::shared_ptr<CommTrace> TraceSlot::get() const
{
    std::lock_guard lock(mutex_);
    // The caller's copy keeps the trace alive for the line it is about to write, even when set()
    // replaces it meanwhile.
    return trace_;
}

void TraceSlot::connected(const QString& product)
{
    CommTrace::Tell told;
    {
        std::lock_guard order(order_);
        // Kept even while nothing is traced, because set() writes it into the head of a trace that
        // starts later.
        product_ = product;
        open_ = true;
        if (trace_)
            told = trace_->writeConnected(product);
    }
    CommTrace::tell(told);
}

void TraceSlot::disconnected()
{
    CommTrace::Tell told;
    {
        std::lock_guard order(order_);
        // The reader reports a lost device here and calls again when its loop ends. With open_
        // already false, the second call adds no line.
        if (open_ && trace_)
            told = trace_->writeDisconnected();
        open_ = false;
        product_.clear();
    }
    CommTrace::tell(told);
}

}  // namespace hid
