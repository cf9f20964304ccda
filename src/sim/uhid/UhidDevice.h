#pragma once
// The kernel side of korvax-sim-uhid: one HID device created through /dev/uhid.
//
// Every message to and from the kernel is one struct uhid_event per read() or write().
// Closing the file removes the device as well, so even a crash unplugs it; destroy()
// does the same on purpose and is what a clean exit uses.

#include <linux/uhid.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim::uhid {

// What the kernel (and through it hidraw, udev and hidapi) learns about the device.
struct DeviceIdentity {
    std::string name;  // becomes HID_NAME; hidapi's product string on this path
    std::string phys;  // HID_PHYS, shown in the kernel's device line
    std::string uniq;  // HID_UNIQ; hidapi's serial number on this path
    uint16_t bus = 0;  // BUS_USB, ...
    uint32_t vendor = 0;
    uint32_t product = 0;
    uint32_t version = 0;
    std::vector<uint8_t> reportDescriptor;
};

class UhidDevice {
public:
    UhidDevice() = default;
    ~UhidDevice();
    UhidDevice(const UhidDevice&) = delete;
    UhidDevice& operator=(const UhidDevice&) = delete;

    // Opens the uhid character device. On failure *error is a full sentence that tells
    // the user what to do about it.
    bool open(const std::string& path, std::string* error);
    bool create(const DeviceIdentity& identity, std::string* error);
    // Removes the device (an unplug for every program that has it open).
    bool destroy();

    int fd() const { return fd_; }
    // One event from the kernel; false on a read error (with *error set).
    bool readEvent(uhid_event* event, std::string* error);

    // An input report exactly as the device sends it.
    bool sendInput(const uint8_t* data, size_t size);
    // Feature and SET_REPORT requests block the requesting program until answered, so
    // every one gets an answer, here an error: the device has no feature reports.
    bool refuseGetReport(uint32_t requestId);
    bool refuseSetReport(uint32_t requestId);

private:
    bool send(const uhid_event& event);

    int fd_ = -1;
    bool created_ = false;
};

}  // namespace sim::uhid
