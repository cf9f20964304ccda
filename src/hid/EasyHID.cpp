#include "hid/EasyHID.h"

#include "protocol/HexDump.h"

#include <chrono>
#include <utility>

namespace hid {

// --- DeviceSlot ---------------------------------------------------------------------

void DeviceSlot::set(std::unique_ptr<HidDevice> device)
{
    std::lock_guard lock(mutex_);
    device_ = std::move(device);
}

void DeviceSlot::close()
{
    std::unique_ptr<HidDevice> closing;
    {
        std::lock_guard lock(mutex_);
        closing = std::move(device_);
    }
    // hid_close runs outside the lock: nobody else can reach this device any more.
}

bool DeviceSlot::isOpen() const
{
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
}

int DeviceSlot::readSlice(unsigned char* data, size_t length, int milliseconds)
{
    std::unique_lock lock(mutex_);
    callDone_.wait(lock, [this] { return callsWaiting_ == 0; });
    return device_ ? device_->readTimeout(data, length, milliseconds) : -1;
}

bool DeviceSlot::waitForWrite(int milliseconds, const std::atomic<bool>& stop)
{
    std::unique_lock lock(mutex_);
    callDone_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return writes_ != writesSeen_ || stop; });
    const bool wrote = writes_ != writesSeen_;
    writesSeen_ = writes_;
    return wrote;
}

bool DeviceSlot::wroteSinceLastAsked()
{
    std::lock_guard lock(mutex_);
    const bool wrote = writes_ != writesSeen_;
    writesSeen_ = writes_;
    return wrote;
}

void DeviceSlot::wake()
{
    { std::lock_guard lock(mutex_); }
    callDone_.notify_all();
}

template <typename Call>
auto DeviceSlot::callBetweenSlices(Call call)
{
    ++callsWaiting_;
    std::unique_lock lock(mutex_);
    // Counted off under the lock, so a reader waiting for it cannot miss it; also when
    // the call throws, or the reader would wait for ever.
    struct Done {
        DeviceSlot* slot;
        std::unique_lock<std::mutex>& lock;
        ~Done()
        {
            --slot->callsWaiting_;
            lock.unlock();
            slot->callDone_.notify_all();
        }
    } done{this, lock};
    return call();
}

int DeviceSlot::write(const unsigned char* data, size_t length)
{
    return callBetweenSlices([&] {
        if (!device_)
            return -1;
        ++writes_;
        return device_->write(data, length);
    });
}

std::wstring DeviceSlot::productString()
{
    return callBetweenSlices([&] { return device_ ? device_->productString() : std::wstring(); });
}

// --- TEasyHID -----------------------------------------------------------------------

TEasyHID::TEasyHID(HidApi& api, QObject* owner) : QObject(owner), api_(api) {}

TEasyHID::~TEasyHID()
{
    StopReader();
    device_.close();
}

void TEasyHID::announce(bool connected)
{
    isConnected_ = connected;
    emit OnConnectionEvent(connected);
}

void TEasyHID::StartReader()
{
    if (reader_) {
        emit OnShowStatus(QStringLiteral("ReadThread läuft schon und wird erst beendet."));
        reader_->requestStop();
        handOff_.serveUntil([this] { return reader_->hasEnded(); });
        reader_->wait();
        reader_.reset();
    }
    if (device_.isOpen()) {
        emit OnShowStatus(QStringLiteral("EasyHIDDevice wird erst noch gekillt."));
        device_.close();
    }
    emit OnShowStatus(QStringLiteral("ReadThread wird nun gestartet"));

    TUsbHidBackgroundThread::Links links;
    links.status = [this](const QString& line) { emit OnShowStatus(line); };
    links.connected = [this] { announce(true); };
    links.disconnected = [this] { announce(false); };
    links.data = [this](const unsigned char* data, qint64 length) { emit OnRecvData(data, length); };
    links.text = [this](const QByteArray& text) { emit OnRecvText(text); };
    links.refused = [this](const QString& node, OpenRefusal refusal, const QString& detail) {
        emit OnOpenRefused(node, refusal, detail);
    };
    reader_ = std::make_unique<TUsbHidBackgroundThread>(api_, device_, trace_, handOff_,
                                                        std::move(links), usbSettings_.VID,
                                                        usbSettings_.PID, pacing_);
    reader_->start();
}

void TEasyHID::StopReader()
{
    if (!reader_)
        return;
    reader_->requestStop();
    handOff_.serveUntil([this] { return reader_->hasEnded(); });
    reader_->wait();
    reader_.reset();
    announce(false);
}

qint64 TEasyHID::Write(const unsigned char* data)
{
    if (OutputReportByteLength <= 0)
        return -1;
    // Traced before it goes out, so that its answer cannot come before it in the trace.
    const std::shared_ptr<CommTrace> trace = trace_.get();
    if (trace)
        trace->record(CommTrace::Direction::Written, data, OutputReportByteLength);
    const int result = device_.write(data, static_cast<size_t>(OutputReportByteLength));
    if (trace && result < 0)
        trace->noteWriteFailed(result);
    return result;
}

std::wstring TEasyHID::GetProductString()
{
    return device_.productString();
}

// --- TUsbHidBackgroundThread -------------------------------------------------------

TUsbHidBackgroundThread::TUsbHidBackgroundThread(HidApi& api, DeviceSlot& device,
                                                 TraceSlot& trace, UiHandOff& handOff,
                                                 Links links, quint16 vid, quint16 pid,
                                                 TEasyHID::Pacing pacing)
    : api_(api),
      device_(device),
      trace_(trace),
      handOff_(handOff),
      links_(std::move(links)),
      vid_(vid),
      pid_(pid),
      pacing_(pacing)
{
}

void TUsbHidBackgroundThread::requestStop()
{
    {
        std::lock_guard lock(sleepMutex_);
        stopRequest_ = true;
    }
    sleepWake_.notify_all();
    device_.wake();
}

void TUsbHidBackgroundThread::sleepUnlessStopped(int milliseconds)
{
    std::unique_lock lock(sleepMutex_);
    sleepWake_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                        [this] { return stopRequest_.load(); });
}

void TUsbHidBackgroundThread::showStatus(const QString& line)
{
    statusText_ = line;
    handOver([this] { links_.status(statusText_); });
}

void TUsbHidBackgroundThread::run()
{
    showStatus(QStringLiteral("easy HID USB Running... away"));
    ReportCounter = 0;
    if (pacing_ == TEasyHID::Pacing::PausedOpens)
        sleepUnlessStopped(TEasyHID::kOpenPauseMs);
    handOver(links_.disconnected);

    while (!stopRequest_) {
        if (!device_.isOpen())
            openDevice();
        else
            readOnce();
    }
    device_.close();
    trace_.disconnected();

    ended_ = true;
    handOff_.wake();
}

void TUsbHidBackgroundThread::openDevice()
{
    if (pacing_ == TEasyHID::Pacing::PausedOpens || openFailed_)
        sleepUnlessStopped(TEasyHID::kOpenPauseMs);
    if (stopRequest_)
        return;
    std::unique_ptr<HidDevice> opened = api_.open(vid_, pid_);
    openFailed_ = !opened;
    if (!opened) {
        explainRefusal();
        return;
    }
    explainedPath_.clear();
    // Nobody else can reach the device before it is in the slot.
    const QString manufacturer = QString::fromStdWString(opened->manufacturerString());
    const QString product = QString::fromStdWString(opened->productString());
    device_.set(std::move(opened));
    showStatus(QStringLiteral("device is open, now going to read data from it"));
    showStatus(QStringLiteral("Manufacturer: ") + manufacturer);
    showStatus(QStringLiteral("Product: ") + product);
    trace_.connected(product);
    handOver(links_.connected);
}

void TUsbHidBackgroundThread::explainRefusal()
{
    // hid_open takes the first device listed, so that is the one to explain.
    const std::vector<std::string> paths = api_.listPaths(vid_, pid_);
    const std::string path = paths.empty() ? std::string() : paths.front();
    if (path == explainedPath_)
        return;  // told already, or nothing listed and nothing told
    OpenProblem problem;
    if (!path.empty()) {
        problem = api_.whyNotOpen(path);
        if (problem.refusal == OpenRefusal::None)
            return;  // opens now: the next attempt connects
    }
    // A new refusal, or the refused node has gone (empty path, None).
    refusedNode_ = QString::fromStdString(path.empty() ? explainedPath_ : path);
    refusal_ = problem.refusal;
    refusalDetail_ = QString::fromStdString(problem.detail);
    explainedPath_ = path;
    handOver([this] { links_.refused(refusedNode_, refusal_, refusalDetail_); });
}

void TUsbHidBackgroundThread::expectAnswers(int milliseconds)
{
    answersUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

int TUsbHidBackgroundThread::readOrLook()
{
    using Clock = std::chrono::steady_clock;
    if (device_.wroteSinceLastAsked())
        expectAnswers(TEasyHID::kAnswerWindowMs);
    if (std::exchange(lookBehindReport_, false))
        return device_.readSlice(buffer_, sizeof buffer_, 0);
    if (Clock::now() < answersUntil_)
        return device_.readSlice(buffer_, sizeof buffer_, TEasyHID::kReadSliceMs);
    // The device speaks when spoken to: with nothing asked lately the reader waits off
    // the device (a write gets in at once) and looks every kIdleLookMs, which also
    // notices an unplug. A write brings it back to reading in slices for the answer.
    if (device_.waitForWrite(TEasyHID::kIdleLookMs, stopRequest_)) {
        expectAnswers(TEasyHID::kAnswerWindowMs);
        return 0;
    }
    return stopRequest_ ? 0 : device_.readSlice(buffer_, sizeof buffer_, 0);
}

void TUsbHidBackgroundThread::readOnce()
{
    // A read that times out found nothing; the loop reads on.
    const int result = readOrLook();
    lastReadResult_ = result;
    if (result == 0)
        return;
    // Once the answer is there, the slices end: one look that does not wait, for a
    // report right behind it, and then the device is free for the next request, which
    // neither waits for a slice nor is answered later than at once.
    if (result > 0) {
        answersUntil_ = {};
        lookBehindReport_ = true;
    }
    if (result == -1) {
        showStatus(QStringLiteral("%1, %2 : Device link broken / unpluged")
                       .arg(ReportCounter)
                       .arg(result));
        trace_.disconnected();
        // The device is closed only after the window has heard of the loss, so nothing
        // writes to a device that is going away.
        handOver(links_.disconnected);
        device_.close();
        return;
    }
    if (result == TEasyHID::kReportLength) {
        ++ReportCounter;
        receivedText_ = QByteArray(reinterpret_cast<const char*>(buffer_), TEasyHID::kReportLength);
        // Before the hand-off, so that whatever the window writes in answer follows it in
        // the trace; outside the device's lock, so that no write waits for the file.
        if (const std::shared_ptr<CommTrace> trace = trace_.get())
            trace->record(CommTrace::Direction::Received, buffer_, TEasyHID::kReportLength);
        // Both events of one report in one hand-off: one thread crossing per report, and
        // nothing else runs between them.
        handOver([this] {
            links_.data(buffer_, TEasyHID::kReportLength);
            links_.text(receivedText_);
        });
        return;
    }
    // A partial report (or a count hidapi should never return) is logged and dropped.
    QString line = QStringLiteral("%1, %2 : Read not ok").arg(ReportCounter).arg(result);
    const int shown = result < 0 ? 0 : qMin(result, TEasyHID::kReportLength);
    line += QString::fromLatin1(protocol::hexBytes(QByteArrayView(buffer_, shown)));
    // Support wants to see what a misbehaving device sent, short as it was.
    if (const std::shared_ptr<CommTrace> trace = trace_.get())
        trace->record(CommTrace::Direction::Received, buffer_, shown);
    showStatus(line);
}

}  // namespace hid
