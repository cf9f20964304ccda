#pragma once
// Presents a device model that sits behind the HidApi seam as a real kernel HID device.
//
// The kernel sees a USB HID device with the transmitter's ids and a vendor-defined
// report descriptor (64-byte input and output reports, no report ids); hidraw makes it
// a /dev/hidrawN that hidapi finds like the real transmitter. Reports a program writes
// arrive here as UHID_OUTPUT and go to the model's write(); a thread waits in the
// model's readTimeout() and sends every answer to the kernel as UHID_INPUT2. The bridge
// holds no device behaviour of its own: what the device says is the model's business.

#include "hid/HidApi.h"
#include "sim/SimulatedTransmitter.h"
#include "sim/uhid/UhidDevice.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sim::uhid {

class TransmitterBridge {
public:
    static constexpr unsigned short kVendorId = SimulatedTransmitter::kVendorId;
    static constexpr unsigned short kProductId = SimulatedTransmitter::kProductId;
    static constexpr int kReportLength = 64;

    // model must outlive the bridge.
    explicit TransmitterBridge(hid::HidApi& model);
    ~TransmitterBridge();
    TransmitterBridge(const TransmitterBridge&) = delete;
    TransmitterBridge& operator=(const TransmitterBridge&) = delete;

    // Called on the event thread after the model has taken a report, with the report as
    // the model got it.
    void setReportWrittenHook(std::function<void(const QByteArray&)> hook);

    // Creates the device and serves it until stopFd becomes readable (a signalfd) or the
    // kernel side fails; then removes the device. Returns the process exit code.
    int run(const std::string& uhidPath, int stopFd);

    // The report descriptor the kernel gets (documented byte by byte at its definition).
    static std::vector<uint8_t> reportDescriptor();

private:
    DeviceIdentity identity();
    void handleEvent(const uhid_event& event);
    void handleOutput(const uhid_output_req& output);
    void forwardAnswers();

    hid::HidApi& model_;
    std::unique_ptr<hid::HidDevice> device_;
    UhidDevice uhid_;
    std::function<void(const QByteArray&)> reportWritten_;
    std::atomic<bool> stopAnswers_{false};
    std::thread answers_;
};

}  // namespace sim::uhid
