/*
 * Plays a transmitter behind the hid::HidDevice interface. A written command goes to the model,
 * each answer may be altered or lost through a queued fault, and what is left waits in a queue
 * until its delay has passed and a read collects it. The transmitter and the devices it opens
 * share one State, whose mutex guards everything that changes and whose condition variable wakes
 * waiting reads. Unplugging invalidates the devices opened until then, for good.
 */
#include "sim/SimulatedTransmitter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace sim {

const wchar_t* const SimulatedTransmitter::kManufacturer = L"ZEV";
const wchar_t* const SimulatedTransmitter::kProduct = L"KORVAX-LED (simuliert)";

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReportLength = 64;

struct PendingRead {
    QByteArray bytes;  // usually 64; fewer for a short read
    Clock::time_point readyAt;
};

QByteArray toBytes(const protocol::HidReport& report)
{
    return QByteArray(reinterpret_cast<const char*>(report.data()), kReportLength);
}

// Applies a fault to an answer; an empty result means the answer is lost.
std::optional<QByteArray> withFault(const protocol::HidReport& answer,
                                    const SimulatedTransmitter::Fault& fault)
{
    using Fault = SimulatedTransmitter::Fault;
    protocol::HidReport a = answer;
    switch (fault.kind) {
    case Fault::DropAnswer:
        return std::nullopt;
    case Fault::SwapChecksum:
        // The swapped pair depends on the answer's kind in byte 3: bytes 58 and 59 for 'S' or 's',
        // otherwise 30 and 31. Two equal bytes leave the report unchanged.
        if (a[3] == 'S' || a[3] == 's')
            std::swap(a[58], a[59]);
        else
            std::swap(a[30], a[31]);
        break;
    case Fault::Length:
        // Only the low eight bits count, so 300 becomes 44.
        a[1] = static_cast<unsigned char>(fault.value);
        break;
    case Fault::DeviceType:
        a[4] = static_cast<unsigned char>(fault.value);
        break;
    case Fault::Version:
        a[5] = static_cast<unsigned char>(fault.value);
        break;
    case Fault::ErrorAnswer:
        // Replaces the whole answer. The model has handled the command by then, so whatever that
        // changed in it stays.
        a = TransmitterModel::errorAnswer('E');
        break;
    case Fault::DetailError:
        a = TransmitterModel::errorAnswer('C', static_cast<unsigned char>(fault.detail1),
                                          static_cast<unsigned char>(fault.detail2));
        break;
    case Fault::ShortRead:
        // A length of 0 is still queued as an empty report; readTimeout() then returns 0, just as
        // on a timeout.
        return toBytes(a).left(qBound(0, fault.value, kReportLength));
    }
    return toBytes(a);
}

}  // namespace

// Held by shared_ptr from the transmitter and from each open device, so a device can still be used
// after the transmitter object is destroyed.
struct SimulatedTransmitter::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool plugged = true;
    // Bumped by every unplug: a device opened in an older generation is gone.
    unsigned generation = 0;
    std::deque<PendingRead> reads;
    std::deque<QByteArray> written;
    TransmitterModel model;
    std::deque<Fault> faults;
    std::chrono::milliseconds answerDelay{5};
    const Clock::time_point started = Clock::now();
    double clockAdvance = 0;  // seconds, on top of those since the start

    // With the mutex held; the caller tells the reader once it has let go of it, so the
    // reader does not wake into a lock still taken.
    void queue(const QByteArray& bytes, Clock::time_point readyAt) { reads.push_back({bytes, readyAt}); }
};

namespace {

// Remembers the generation it was opened in. Opened in generation 0, it stays gone after unplug()
// and plug(), because the state is then at generation 1.
class SimulatedDevice final : public hid::HidDevice {
public:
    SimulatedDevice(std::shared_ptr<SimulatedTransmitter::State> state, unsigned generation)
        : state_(std::move(state)), generation_(generation)
    {
    }

    // Returns the number of bytes copied, 0 on timeout and -1 once the device is gone, even if
    // that happens during the wait. A report that is ready is taken before the deadline is
    // checked, so a timeout of 0 still fetches it; a negative timeout counts as expired.
    int readTimeout(unsigned char* data, size_t length, int milliseconds) override
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock lock(state_->mutex);
        for (;;) {
            if (gone())
                return -1;
            const auto now = Clock::now();
            // Only the front report is looked at, so the order of queueing holds: one that is
            // ready at once still waits behind a delayed answer.
            if (!state_->reads.empty() && state_->reads.front().readyAt <= now)
                break;
            if (now >= deadline)
                return 0;
            const auto wakeAt = state_->reads.empty()
                                    ? deadline
                                    : std::min(deadline, state_->reads.front().readyAt);
            // The wait may end early or without cause, so the loop checks everything again.
            state_->changed.wait_until(lock, wakeAt);
        }
        const QByteArray bytes = state_->reads.front().bytes;
        state_->reads.pop_front();
        // A buffer shorter than the report gets its beginning; the rest is lost with the pop
        // above.
        const size_t count = qMin(length, static_cast<size_t>(bytes.size()));
        std::copy_n(bytes.constData(), count, data);
        return static_cast<int>(count);
    }

    int write(const unsigned char* data, size_t length) override
    {
        std::unique_lock lock(state_->mutex);
        if (gone())
            return -1;
        const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        // Recorded as written, before padding or cutting, and only the latest kWrittenKept are
        // kept.
        state_->written.push_back(bytes);
        if (state_->written.size() > size_t{SimulatedTransmitter::kWrittenKept})
            state_->written.pop_front();

        // Starts as zeros, so a short write is padded; bytes beyond the 64th are ignored.
        protocol::HidReport command{};
        std::copy_n(bytes.constData(), qMin<qsizetype>(bytes.size(), kReportLength), command.begin());
        const auto now = Clock::now();
        const double seconds =
            std::chrono::duration<double>(now - state_->started).count() + state_->clockAdvance;
        for (const protocol::HidReport& answer : state_->model.handle(command, seconds)) {
            std::optional<QByteArray> delivered = toBytes(answer);
            // One fault is used up per answer, not per command: two answers take two faults, and a
            // command without an answer leaves the queue as it is.
            if (!state_->faults.empty()) {
                delivered = withFault(answer, state_->faults.front());
                state_->faults.pop_front();
            }
            if (delivered)
                state_->queue(*delivered, now + state_->answerDelay);
        }
        lock.unlock();
        state_->changed.notify_all();
        return static_cast<int>(length);
    }

    std::wstring manufacturerString() override { return SimulatedTransmitter::kManufacturer; }
    std::wstring productString() override { return SimulatedTransmitter::kProduct; }

private:
    // Call with the mutex held.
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

// Returns null when unplugged or when the ids do not match. Several open devices share one read
// queue, so a report read by one is not seen by the others.
std::unique_ptr<hid::HidDevice> SimulatedTransmitter::open(unsigned short vid, unsigned short pid)
{
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged || vid != kVendorId || pid != kProductId)
        return nullptr;
    return std::make_unique<SimulatedDevice>(state_, state_->generation);
}

// Leaves the generation alone; the model, the pending faults and the written reports also outlast
// an unplugging.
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
        // Answers still under way are dropped, so a device opened after the next plug() does not
        // read them.
        state_->reads.clear();
    }
    // Wakes a read that is waiting, which then returns -1 at once instead of at its deadline.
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
    return QList<QByteArray>(state_->written.begin(), state_->written.end());
}

void SimulatedTransmitter::clearWrittenReports()
{
    std::lock_guard lock(state_->mutex);
    state_->written.clear();
}

// Queues a report that no command asked for, without fault or delay. It is brought to 64 bytes: 10
// bytes get 54 zeros, longer ones are cut. It is accepted while unplugged too, and then waits for
// a device opened later.
void SimulatedTransmitter::queueInputReport(const QByteArray& report)
{
    QByteArray padded = report.left(kReportLength);
    padded.append(kReportLength - padded.size(), '\0');
    {
        std::lock_guard lock(state_->mutex);
        state_->queue(padded, Clock::now());
    }
    state_->changed.notify_all();
}

void SimulatedTransmitter::injectFault(const Fault& fault)
{
    std::lock_guard lock(state_->mutex);
    state_->faults.push_back(fault);
}

// Applies to answers queued from now on; those already waiting keep their time. Negative delays
// count as 0.
void SimulatedTransmitter::setAnswerDelay(int milliseconds)
{
    std::lock_guard lock(state_->mutex);
    state_->answerDelay = std::chrono::milliseconds(qMax(0, milliseconds));
}

// Adds up over calls and moves only the seconds handed to the model; answer delays and read
// timeouts follow the real clock.
void SimulatedTransmitter::advanceClock(double seconds)
{
    std::lock_guard lock(state_->mutex);
    state_->clockAdvance += seconds;
}

// Locked like the other accessors below, since a write on another thread may be changing the
// model.
TransmitterModel::StoredConfig SimulatedTransmitter::storedConfig() const
{
    std::lock_guard lock(state_->mutex);
    return state_->model.storedConfig();
}

void SimulatedTransmitter::setStoredConfig(const TransmitterModel::StoredConfig& config)
{
    std::lock_guard lock(state_->mutex);
    state_->model.setStoredConfig(config);
}

std::optional<int> SimulatedTransmitter::testCurrentTenthsMilliampere() const
{
    std::lock_guard lock(state_->mutex);
    return state_->model.testCurrentTenthsMilliampere();
}

std::optional<int> SimulatedTransmitter::testFrequencyTenthsHertz() const
{
    std::lock_guard lock(state_->mutex);
    return state_->model.testFrequencyTenthsHertz();
}

}  // namespace sim
