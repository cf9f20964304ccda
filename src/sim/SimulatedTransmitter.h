#pragma once
// A simulated transmitter behind the HidApi seam, so the program runs without the device
// (--simulate) and tests can plug, unplug and feed it.
//
// It enumerates with the transmitter's vendor and product id while "plugged in". Every
// report the program writes is recorded; input reports queued with queueInputReport()
// are handed to the program's reads in order. Unplugging breaks every open device (reads
// and writes fail with -1) until the program opens it again after plug().

#include "hid/HidApi.h"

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

    // The reports the program wrote, oldest first, each as written (report number first).
    QList<QByteArray> writtenReports() const;
    void clearWrittenReports();
    // An input report for the program's next read; padded or cut to 64 bytes.
    void queueInputReport(const QByteArray& report);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace sim
