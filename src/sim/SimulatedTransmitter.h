#pragma once
// A simulated transmitter behind the HidApi seam, so the program runs without the device
// (--simulate) and tests can plug, unplug and feed it.
//
// It enumerates with the transmitter's vendor and product id while "plugged in". Every
// report the program writes is handed to the transmitter model, whose answers come back
// through the program's reads a few milliseconds later, like a real device; the newest
// written reports are kept for tests to look at. Faults can be injected into the next answer. Unplugging breaks every open
// device (reads and writes fail with -1) until the program opens it again after plug().

#include "hid/HidApi.h"
#include "sim/TransmitterModel.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace sim {

class SimulatedTransmitter : public hid::HidApi {
public:
    static constexpr unsigned short kVendorId = 0xE2B7;
    static constexpr unsigned short kProductId = 9;
    static const wchar_t* const kManufacturer;
    static const wchar_t* const kProduct;

    explicit SimulatedTransmitter(bool plugged = true);
    ~SimulatedTransmitter() override;

    std::unique_ptr<hid::HidDevice> open(unsigned short vid, unsigned short pid) override;

    void plug();
    void unplug();
    bool isPlugged() const;

    // The newest reports the program wrote (at most kWrittenKept), oldest first, each as
    // written (report number first). A program polling for days writes hundreds of
    // thousands; nobody needs them all.
    static constexpr int kWrittenKept = 1000;
    QList<QByteArray> writtenReports() const;
    void clearWrittenReports();
    // An input report for the program's next read; padded or cut to 64 bytes.
    void queueInputReport(const QByteArray& report);

    // What happens to the next answer the model gives.
    struct Fault {
        enum Kind {
            DropAnswer,    // no answer at all
            SwapChecksum,  // the answer's checksum bytes swapped
            Length,        // R1 := value
            DeviceType,    // R4 := value
            Version,       // R5 := value
            ErrorAnswer,   // an "E" answer instead
            DetailError,   // a "C" answer with detail letters detail1, detail2 instead
            ShortRead,     // only the first `value` bytes arrive
        };
        Kind kind;
        int value = 0;
        char detail1 = 0;
        char detail2 = 0;
    };
    void injectFault(const Fault& fault);
    // Milliseconds between a command and its answer (default 5).
    void setAnswerDelay(int milliseconds);
    // Moves the transmitter's clock on: its measurements are those of `seconds` later.
    // A benchmark asking at once gets the readings of polling once a second.
    void advanceClock(double seconds);

    TransmitterModel::StoredConfig storedConfig() const;
    void setStoredConfig(const TransmitterModel::StoredConfig& config);
    std::optional<int> testCurrentTenthsMilliampere() const;
    std::optional<int> testFrequencyTenthsHertz() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace sim
