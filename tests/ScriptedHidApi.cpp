/*
 * Plays a HID device from a script, so that a test can steer what the code reading it gets to see.
 * The API object and each device it opens hold the same shared state, so a device stays usable
 * even if it outlives the API object. The test's thread changes that state under one mutex and
 * signals a condition variable; a read waits on it until bytes, a failure or an unplugging arrive,
 * or its time runs out. Device calls record themselves before their outcome is decided, so refused
 * writes and failed reads show up in the counts too.
 */
#include "ScriptedHidApi.h"

#include <atomic>
#include <chrono>

struct ScriptedHidApi::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool present = false;
    // Kept apart from `present`: it is set by unplug() and cleared only by a successful open(), so
    // a device opened before the unplugging keeps failing after plug() until the link opens again.
    bool openDeviceBroken = false;
    // An empty optional stands for a read that fails with -1.
    std::deque<std::optional<QByteArray>> reads;
    int openCalls = 0;
    int closeCount = 0;
    int writeCalls = 0;
    QList<QByteArray> written;
    QList<int> readTimeouts;
    QList<QByteArray> calls;
    QList<std::chrono::steady_clock::time_point> openTimes;
    // The path is compared exactly in whyNotOpen(), so it must be the one listPaths() gave out.
    std::string listedPath;  // listed though it cannot be opened; empty: not listed
    hid::OpenProblem problem;
    int whyNotOpenCalls = 0;
    int readsPerFailure = 0;  // 0: calls do not fail
    // Runs from 0 to readsPerFailure - 1 and starts over after each failure; failCalls() leaves it
    // as it stands.
    int readsSinceFailure = 0;
    // Counted outside the mutex, which the calls themselves release while they wait.
    std::atomic<int> callsInFlight{0};
    std::atomic<int> overlappingCalls{0};
};

namespace {

// Marks one call into the device for as long as it runs.
class InFlight {
public:
    explicit InFlight(ScriptedHidApi::Shared& shared) : shared_(shared)
    {
        // fetch_add returns the count before this call: 0 means the device was idle, 1 or more
        // that another call had not ended yet.
        if (shared_.callsInFlight.fetch_add(1) != 0)
            ++shared_.overlappingCalls;
    }
    ~InFlight() { --shared_.callsInFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    ScriptedHidApi::Shared& shared_;
};

class ScriptedDevice final : public hid::HidDevice {
public:
    explicit ScriptedDevice(std::shared_ptr<ScriptedHidApi::Shared> shared)
        : shared_(std::move(shared))
    {
    }
    ~ScriptedDevice() override
    {
        // Closing counts as a call too, so destroying a device while another thread still waits in
        // a read is recorded as an overlap.
        const InFlight call(*shared_);
        std::lock_guard lock(shared_->mutex);
        ++shared_->closeCount;
    }

    int readTimeout(unsigned char* data, size_t length, int milliseconds) override
    {
        // Made before the lock and destroyed after it, so a call that is still waiting for the
        // mutex already counts as under way.
        const InFlight call(*shared_);
        std::unique_lock lock(shared_->mutex);
        shared_->readTimeouts.append(milliseconds);
        shared_->calls.append("read " + QByteArray::number(milliseconds));
        // This mode comes before the script and leaves queued reads untouched. With
        // readsPerFailure = 3, two reads return 0 and the third returns -1.
        if (shared_->readsPerFailure > 0) {
            // There is no condition here, so any notification, such as one from queueRead(), ends
            // the wait early.
            shared_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds));
            if (++shared_->readsSinceFailure < shared_->readsPerFailure)
                return 0;
            shared_->readsSinceFailure = 0;
            return -1;
        }
        // The condition is tested before waiting, so a read queued earlier is returned at once,
        // and a wake-up that brings nothing new does not end the wait.
        shared_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] {
            return shared_->openDeviceBroken || !shared_->reads.empty();
        });
        // Tested before the queue: reads still queued at an unplugging are kept and go to the
        // device opened next.
        if (shared_->openDeviceBroken)
            return -1;
        if (shared_->reads.empty())
            return 0;
        const std::optional<QByteArray> next = shared_->reads.front();
        shared_->reads.pop_front();
        // Wakes waitUntilReadsTaken(). The mutex is held until this read returns, so the bytes
        // have been copied by the time the waiter sees the empty queue.
        shared_->changed.notify_all();
        if (!next)
            return -1;
        // Bytes beyond the caller's buffer are lost, not kept for the next read: 64 queued bytes
        // read with a length of 10 give 10. An empty entry gives 0, just like a time-out.
        const size_t count = qMin(length, static_cast<size_t>(next->size()));
        std::copy_n(next->constData(), count, data);
        return static_cast<int>(count);
    }

    int write(const unsigned char* data, size_t length) override
    {
        const InFlight call(*shared_);
        std::lock_guard lock(shared_->mutex);
        ++shared_->writeCalls;
        shared_->calls.append("write");
        // An unplugged device refuses writes at once, before the link has closed it.
        if (shared_->readsPerFailure > 0 || shared_->openDeviceBroken)
            return -1;
        // Only accepted writes get here, so written() can be shorter than writeCalls().
        shared_->written.append(QByteArray(reinterpret_cast<const char*>(data),
                                           static_cast<qsizetype>(length)));
        return static_cast<int>(length);
    }

    std::wstring manufacturerString() override
    {
        const InFlight call(*shared_);
        return L"ZEV";
    }
    std::wstring productString() override
    {
        const InFlight call(*shared_);
        return L"KORVAX-LED Testgerät";
    }

private:
    std::shared_ptr<ScriptedHidApi::Shared> shared_;
};

}  // namespace

ScriptedHidApi::ScriptedHidApi() : shared_(std::make_shared<Shared>()) {}
ScriptedHidApi::~ScriptedHidApi() = default;

std::unique_ptr<hid::HidDevice> ScriptedHidApi::open(unsigned short vid, unsigned short pid)
{
    std::lock_guard lock(shared_->mutex);
    // Counted before the device is known to be present, so failed attempts are included, each with
    // its time.
    ++shared_->openCalls;
    shared_->openTimes.append(std::chrono::steady_clock::now());
    lastVid = vid;
    lastPid = pid;
    if (!shared_->present)
        return nullptr;
    shared_->openDeviceBroken = false;
    return std::make_unique<ScriptedDevice>(shared_);
}

std::vector<std::string> ScriptedHidApi::listPaths(unsigned short, unsigned short)
{
    std::lock_guard lock(shared_->mutex);
    if (shared_->present)
        return {"/dev/hidraw-scripted"};
    if (!shared_->listedPath.empty())
        return {shared_->listedPath};
    return {};
}

hid::OpenProblem ScriptedHidApi::whyNotOpen(const std::string& path)
{
    std::lock_guard lock(shared_->mutex);
    ++shared_->whyNotOpenCalls;
    if (shared_->present || path != shared_->listedPath)
        return {};
    return shared_->problem;
}

void ScriptedHidApi::listRefused(const std::string& path, hid::OpenProblem problem)
{
    std::lock_guard lock(shared_->mutex);
    shared_->listedPath = path;
    shared_->problem = std::move(problem);
}

int ScriptedHidApi::whyNotOpenCalls() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->whyNotOpenCalls;
}

void ScriptedHidApi::plug()
{
    std::lock_guard lock(shared_->mutex);
    shared_->present = true;
    shared_->listedPath.clear();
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
        // One entry answers one read, in the order queued; entries are never joined or split over
        // several reads.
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

void ScriptedHidApi::failCalls(int readsPerFailure)
{
    {
        std::lock_guard lock(shared_->mutex);
        // A read looks at the mode as it begins, so one already waiting for the script finishes
        // under the script's rules.
        shared_->readsPerFailure = readsPerFailure;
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

QList<int> ScriptedHidApi::readTimeouts() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->readTimeouts;
}

QList<QByteArray> ScriptedHidApi::calls() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->calls;
}

QList<std::chrono::steady_clock::time_point> ScriptedHidApi::openTimes() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->openTimes;
}

int ScriptedHidApi::overlappingCalls() const
{
    // Needs no lock, as the counter is atomic.
    return shared_->overlappingCalls;
}

bool ScriptedHidApi::waitUntilReadsTaken(int milliseconds) const
{
    std::unique_lock lock(shared_->mutex);
    // Returns false if entries are left when the time is up. An empty queue gives true at once, so
    // the reads must be queued before this is called.
    return shared_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [this] { return shared_->reads.empty(); });
}
