#include "sim/SimulatedTransmitter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace sim {

const wchar_t* const SimulatedTransmitter::kManufacturer = L"ZEV";
const wchar_t* const SimulatedTransmitter::kProduct = L"KORVAX-LED (simuliert)";

namespace {
constexpr int kReportLength = 64;
}

struct SimulatedTransmitter::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool plugged = true;
    // Bumped by every unplug: a device opened in an older generation is gone.
    unsigned generation = 0;
    std::deque<QByteArray> inputReports;
    QList<QByteArray> written;
};

namespace {

class SimulatedDevice final : public hid::HidDevice {
public:
    SimulatedDevice(std::shared_ptr<SimulatedTransmitter::State> state, unsigned generation)
        : state_(std::move(state)), generation_(generation)
    {
    }

    int readTimeout(unsigned char* data, size_t length, int milliseconds) override
    {
        std::unique_lock lock(state_->mutex);
        const bool woken = state_->changed.wait_for(
            lock, std::chrono::milliseconds(milliseconds),
            [this] { return gone() || !state_->inputReports.empty(); });
        if (gone())
            return -1;
        if (!woken)
            return 0;
        const QByteArray report = state_->inputReports.front();
        state_->inputReports.pop_front();
        const size_t count = qMin(length, static_cast<size_t>(report.size()));
        std::copy_n(report.constData(), count, data);
        return static_cast<int>(count);
    }

    int write(const unsigned char* data, size_t length) override
    {
        std::lock_guard lock(state_->mutex);
        if (gone())
            return -1;
        state_->written.append(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length)));
        return static_cast<int>(length);
    }

    std::wstring manufacturerString() override { return SimulatedTransmitter::kManufacturer; }
    std::wstring productString() override { return SimulatedTransmitter::kProduct; }

private:
    bool gone() const { return !state_->plugged || state_->generation != generation_; }

    std::shared_ptr<SimulatedTransmitter::State> state_;
    const unsigned generation_;
};

}  // namespace

SimulatedTransmitter::SimulatedTransmitter(bool plugged) : state_(std::make_shared<State>())
{
    state_->plugged = plugged;
}

SimulatedTransmitter::~SimulatedTransmitter() = default;

std::unique_ptr<hid::HidDevice> SimulatedTransmitter::open(unsigned short vid, unsigned short pid)
{
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged || vid != kVendorId || pid != kProductId)
        return nullptr;
    return std::make_unique<SimulatedDevice>(state_, state_->generation);
}

void SimulatedTransmitter::plug()
{
    std::lock_guard lock(state_->mutex);
    state_->plugged = true;
}

void SimulatedTransmitter::unplug()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->plugged = false;
        ++state_->generation;
        state_->inputReports.clear();
    }
    state_->changed.notify_all();
}

bool SimulatedTransmitter::isPlugged() const
{
    std::lock_guard lock(state_->mutex);
    return state_->plugged;
}

QList<QByteArray> SimulatedTransmitter::writtenReports() const
{
    std::lock_guard lock(state_->mutex);
    return state_->written;
}

void SimulatedTransmitter::clearWrittenReports()
{
    std::lock_guard lock(state_->mutex);
    state_->written.clear();
}

void SimulatedTransmitter::queueInputReport(const QByteArray& report)
{
    {
        std::lock_guard lock(state_->mutex);
        QByteArray padded = report.left(kReportLength);
        padded.append(kReportLength - padded.size(), '\0');
        state_->inputReports.push_back(padded);
    }
    state_->changed.notify_all();
}

}  // namespace sim
