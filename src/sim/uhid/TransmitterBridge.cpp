#include "sim/uhid/TransmitterBridge.h"

#include "sim/uhid/SimLog.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace sim::uhid {

namespace {

// The model is asked for answers in steps this long, so stopping never waits longer.
constexpr int kAnswerPollMs = 100;

std::string toUtf8(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

const char* signalName(uint32_t number)
{
    switch (number) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

}  // namespace

TransmitterBridge::TransmitterBridge(hid::HidApi& model) : model_(model) {}

TransmitterBridge::~TransmitterBridge()
{
    stopAnswers_ = true;
    if (answers_.joinable())
        answers_.join();
}

void TransmitterBridge::setReportWrittenHook(std::function<void(const QByteArray&)> hook)
{
    reportWritten_ = std::move(hook);
}

std::vector<uint8_t> TransmitterBridge::reportDescriptor()
{
    // One vendor-defined application collection with one input and one output report
    // of 64 bytes each. Without a Report ID item the reports are unnumbered: input
    // reports reach hidapi as the 64 bytes the device sent, and a program writes
    // report number 0 in front of its output data, as with the real transmitter.
    return {
        0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
        0x09, 0x01,        // Usage (0x01)
        0xA1, 0x01,        // Collection (Application)
        0x15, 0x00,        //   Logical Minimum (0)
        0x26, 0xFF, 0x00,  //   Logical Maximum (255)
        0x75, 0x08,        //   Report Size (8 bits)
        0x95, 0x40,        //   Report Count (64)
        0x09, 0x02,        //   Usage (0x02)
        0x81, 0x02,        //   Input (Data, Variable, Absolute): device to program
        0x95, 0x40,        //   Report Count (64)
        0x09, 0x03,        //   Usage (0x03)
        0x91, 0x02,        //   Output (Data, Variable, Absolute): program to device
        0xC0,              // End Collection
    };
}

DeviceIdentity TransmitterBridge::identity()
{
    DeviceIdentity id;
    // On a real USB device the kernel builds the HID name from the manufacturer and
    // product strings; hidraw then offers only that name, and hidapi returns it as the
    // product string of a device without a USB parent (its manufacturer string stays
    // empty). The name is therefore the model's product string alone, so the program
    // shows the same "Product: " line as with the simulated transmitter in the process.
    id.name = toUtf8(device_->productString());
    id.phys = "korvax-sim-uhid/input0";
    id.uniq = "SIM-0001";
    id.bus = BUS_USB;
    id.vendor = kVendorId;
    id.product = kProductId;
    id.version = 0x0100;
    id.reportDescriptor = reportDescriptor();
    return id;
}

int TransmitterBridge::run(const std::string& uhidPath, int stopFd)
{
    device_ = model_.open(kVendorId, kProductId);
    if (!device_) {
        errorLine("the simulated transmitter did not open");
        return 1;
    }
    const DeviceIdentity presented = identity();
    std::string error;
    if (!uhid_.open(uhidPath, &error) || !uhid_.create(presented, &error)) {
        errorLine(error);
        return 1;
    }
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04X:%04X", kVendorId, kProductId);
    logLine("presenting \"" + presented.name + "\" (manufacturer \""
            + toUtf8(device_->manufacturerString()) + "\") as USB HID device "
            + ids + " through " + uhidPath
            + "; stop with Ctrl+C");

    answers_ = std::thread([this] { forwardAnswers(); });

    int exitCode = 0;
    pollfd watched[2] = {{uhid_.fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            errorLine(std::string("waiting for the kernel failed: ") + std::strerror(errno));
            exitCode = 1;
            break;
        }
        if (watched[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(stopFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                logLine(std::string(signalName(info.ssi_signo)) + " received");
            break;
        }
        if (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            errorLine("the uhid device failed");
            exitCode = 1;
            break;
        }
        if (watched[0].revents & POLLIN) {
            uhid_event event;
            if (!uhid_.readEvent(&event, &error)) {
                errorLine(error);
                exitCode = 1;
                break;
            }
            handleEvent(event);
        }
    }

    stopAnswers_ = true;
    answers_.join();
    if (uhid_.destroy())
        logLine("device removed");
    else
        errorLine("removing the device failed; closing uhid removes it");
    return exitCode;
}

void TransmitterBridge::handleEvent(const uhid_event& event)
{
    switch (event.type) {
    case UHID_START:
        logLine("the kernel started the device");
        break;
    case UHID_STOP:
        logLine("the kernel stopped the device");
        break;
    case UHID_OPEN:
        logLine("a program opened the device");
        break;
    case UHID_CLOSE:
        logLine("the last program closed the device");
        break;
    case UHID_OUTPUT:
        handleOutput(event.u.output);
        break;
    case UHID_GET_REPORT:
        logLine("refused a feature/input report request (the device has none)");
        uhid_.refuseGetReport(event.u.get_report.id);
        break;
    case UHID_SET_REPORT:
        logLine("refused a SET_REPORT request (the device has no feature reports)");
        uhid_.refuseSetReport(event.u.set_report.id);
        break;
    default:
        break;
    }
}

void TransmitterBridge::handleOutput(const uhid_output_req& output)
{
    const size_t size = std::min<size_t>(output.size, sizeof output.data);
    if (output.rtype != UHID_OUTPUT_REPORT) {
        logLine("ignored an output of report type " + std::to_string(output.rtype) + ": "
                + hexBytes(output.data, size));
        return;
    }
    // What the kernel hands over: hidraw passes the buffer of the program's write()
    // to uhid unchanged. hid_write(device, report, 64) with report[0] = 0 (the report
    // number of a device without numbered reports) arrives as UHID_OUTPUT with size 64
    // and data[0] = 0; only the drivers of real buses drop that byte (usbhid sends the
    // other 63 on the wire). So these bytes are exactly what the program's
    // HidDevice::write was given, report number first, which is the framing the model
    // expects; they go to it unchanged.
    const QByteArray report(reinterpret_cast<const char*>(output.data),
                            static_cast<qsizetype>(size));
    const int written = device_->write(output.data, size);
    logLine("model <- " + hexBytes(output.data, size));
    if (written != static_cast<int>(size))
        errorLine("the model took " + std::to_string(written) + " of " + std::to_string(size)
                  + " bytes");
    if (reportWritten_)
        reportWritten_(report);
}

void TransmitterBridge::forwardAnswers()
{
    uint8_t answer[kReportLength];
    while (!stopAnswers_) {
        const int count = device_->readTimeout(answer, sizeof answer, kAnswerPollMs);
        if (count == 0)
            continue;
        if (count < 0) {
            errorLine("the model reports the device as gone; no more answers");
            return;
        }
        const size_t size = static_cast<size_t>(count);
        logLine("model -> " + hexBytes(answer, size));
        if (!uhid_.sendInput(answer, size))
            errorLine(std::string("sending an input report failed: ") + std::strerror(errno));
    }
}

}  // namespace sim::uhid
