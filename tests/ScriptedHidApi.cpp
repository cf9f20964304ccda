#include "ScriptedHidApi.h"

#include <chrono>

struct ScriptedHidApi::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool present = false;
    bool openDeviceBroken = false;
    // An empty optional stands for a read that fails with -1.
    std::deque<std::optional<QByteArray>> reads;
    int openCalls = 0;
    int closeCount = 0;
    int writeCalls = 0;
    QList<QByteArray> written;
};

namespace {

class ScriptedDevice final : public hid::HidDevice {
public:
    explicit ScriptedDevice(std::shared_ptr<ScriptedHidApi::Shared> shared)
        : shared_(std::move(shared))
    {
    }
    ~ScriptedDevice() override
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->closeCount;
    }

    int readTimeout(unsigned char* data, size_t length, int milliseconds) override
    {
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] {
            return shared_->openDeviceBroken || !shared_->reads.empty();
        });
        if (shared_->openDeviceBroken)
            return -1;
        if (shared_->reads.empty())
            return 0;
        const std::optional<QByteArray> next = shared_->reads.front();
        shared_->reads.pop_front();
        shared_->changed.notify_all();
        if (!next)
            return -1;
        const size_t count = qMin(length, static_cast<size_t>(next->size()));
        std::copy_n(next->constData(), count, data);
        return static_cast<int>(count);
    }

    int write(const unsigned char* data, size_t length) override
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->writeCalls;
        shared_->written.append(QByteArray(reinterpret_cast<const char*>(data),
                                           static_cast<qsizetype>(length)));
        return static_cast<int>(length);
    }

    std::wstring manufacturerString() override { return L"ZEV"; }
    std::wstring productString() override { return L"KORVAX-LED Testgerät"; }

private:
    std::shared_ptr<ScriptedHidApi::Shared> shared_;
};

}  // namespace

ScriptedHidApi::ScriptedHidApi() : shared_(std::make_shared<Shared>()) {}
ScriptedHidApi::~ScriptedHidApi() = default;

std::unique_ptr<hid::HidDevice> ScriptedHidApi::open(unsigned short vid, unsigned short pid)
{
    std::lock_guard lock(shared_->mutex);
    ++shared_->openCalls;
    lastVid = vid;
    lastPid = pid;
    if (!shared_->present)
        return nullptr;
    shared_->openDeviceBroken = false;
    return std::make_unique<ScriptedDevice>(shared_);
}

void ScriptedHidApi::plug()
{
    std::lock_guard lock(shared_->mutex);
    shared_->present = true;
}

void ScriptedHidApi::unplug()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->present = false;
        shared_->openDeviceBroken = true;
    }
    shared_->changed.notify_all();
}

void ScriptedHidApi::queueRead(const QByteArray& bytes)
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->reads.emplace_back(bytes);
    }
    shared_->changed.notify_all();
}

void ScriptedHidApi::queueFailure()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->reads.emplace_back(std::nullopt);
    }
    shared_->changed.notify_all();
}

int ScriptedHidApi::openCalls() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->openCalls;
}

int ScriptedHidApi::closeCount() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->closeCount;
}

int ScriptedHidApi::writeCalls() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->writeCalls;
}

QList<QByteArray> ScriptedHidApi::written() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->written;
}

bool ScriptedHidApi::waitUntilReadsTaken(int milliseconds) const
{
    std::unique_lock lock(shared_->mutex);
    return shared_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [this] { return shared_->reads.empty(); });
}
