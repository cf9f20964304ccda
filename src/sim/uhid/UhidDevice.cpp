/*
 * Turns calls into uhid_event structs written to one descriptor, and reads the kernel's events
 * back from it. The order is open(), create(), then readEvent(), sendInput() and the refusals as
 * needed, and destroy() at the end. Everything written goes through send(), which fails at once
 * while fd_ is -1. created_ records whether a device still has to be removed.
 */
#include "sim/uhid/UhidDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace sim::uhid {

namespace {

// The kernel's fixed-size text fields take up to size - 1 bytes and a terminator.
template <size_t N>
void copyText(uint8_t (&field)[N], const std::string& text)
{
    // Longer text is cut without notice: a 64-byte field takes 63 bytes of text and a 0 at index
    // 63. The cut counts bytes, so it can split a UTF-8 character.
    const size_t count = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), count);
    field[count] = 0;
}

std::string openErrorText(const std::string& path, int error)
{
    std::string text = "cannot open " + path + ": " + std::strerror(error) + ". ";
    switch (error) {
    case EACCES:
    case EPERM:
        return text
               + "Run it as root, or let your group use the device with a udev rule such as "
                 "KERNEL==\"uhid\", MODE=\"0660\", GROUP=\"plugdev\".";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return text + "This kernel has no uhid support loaded; try 'modprobe uhid' as root.";
    default:
        return text;
    }
}

}  // namespace

UhidDevice::~UhidDevice()
{
    // This has to come before the close, because it writes through fd_. After an earlier destroy()
    // it does nothing.
    destroy();
    if (fd_ >= 0)
        ::close(fd_);
}

bool UhidDevice::open(const std::string& path, std::string* error)
{
    // O_CLOEXEC keeps the descriptor out of programs started with exec, where a copy would hold
    // the device open after this process closes its own.
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        *error = openErrorText(path, errno);
        return false;
    }
    return true;
}

bool UhidDevice::create(const DeviceIdentity& identity, std::string* error)
{
    uhid_event event{};
    event.type = UHID_CREATE2;
    uhid_create2_req& request = event.u.create2;
    // Without this check the copy below could run past rd_data. It also keeps the size within the
    // 16 bits of rd_size.
    if (identity.reportDescriptor.size() > sizeof request.rd_data) {
        *error = "the report descriptor is too long for uhid";
        return false;
    }
    copyText(request.name, identity.name);
    copyText(request.phys, identity.phys);
    copyText(request.uniq, identity.uniq);
    std::memcpy(request.rd_data, identity.reportDescriptor.data(),
                identity.reportDescriptor.size());
    request.rd_size = static_cast<uint16_t>(identity.reportDescriptor.size());
    request.bus = identity.bus;
    request.vendor = identity.vendor;
    request.product = identity.product;
    request.version = identity.version;
    request.country = 0;
    if (!send(event)) {
        *error = std::string("the kernel refused the new device: ") + std::strerror(errno);
        return false;
    }
    // Set only once the kernel has taken the request, so destroy() after a failed create() sends
    // nothing.
    created_ = true;
    return true;
}

bool UhidDevice::destroy()
{
    if (!created_)
        return true;
    // Cleared before sending, so the destructor does not send again even if this write fails;
    // closing the descriptor then removes the device.
    created_ = false;
    uhid_event event{};
    event.type = UHID_DESTROY;
    return send(event);
}

bool UhidDevice::readEvent(uhid_event* event, std::string* error)
{
    for (;;) {
        const ssize_t count = ::read(fd_, event, sizeof *event);
        if (count == 0) {
            // The uhid device never ends; a path that does is not uhid.
            *error = "reading from uhid found the end of the file; is it really uhid?";
            return false;
        }
        if (count > 0) {
            // Older kernels may send shorter events; the rest counts as zero.
            std::memset(reinterpret_cast<char*>(event) + count, 0,
                        sizeof *event - static_cast<size_t>(count));
            return true;
        }
        if (errno == EINTR || errno == EAGAIN)
            continue;
        *error = std::string("reading from uhid failed: ") + std::strerror(errno);
        return false;
    }
}

bool UhidDevice::sendInput(const uint8_t* data, size_t size)
{
    uhid_event event{};
    event.type = UHID_INPUT2;
    // Clamped first, so that the stored size and the copy length agree; bytes beyond the array are
    // dropped.
    size = std::min(size, sizeof event.u.input2.data);
    event.u.input2.size = static_cast<uint16_t>(size);
    std::memcpy(event.u.input2.data, data, size);
    return send(event);
}

bool UhidDevice::refuseGetReport(uint32_t requestId)
{
    uhid_event event{};
    event.type = UHID_GET_REPORT_REPLY;
    event.u.get_report_reply.id = requestId;
    event.u.get_report_reply.err = EIO;
    return send(event);
}

bool UhidDevice::refuseSetReport(uint32_t requestId)
{
    uhid_event event{};
    event.type = UHID_SET_REPORT_REPLY;
    event.u.set_report_reply.id = requestId;
    event.u.set_report_reply.err = EIO;
    return send(event);
}

bool UhidDevice::send(const uhid_event& event)
{
    if (fd_ < 0)
        return false;
    for (;;) {
        // One write carries one whole event, so a short count is a failure and not a part to
        // continue from. Only an interrupted write is repeated.
        const ssize_t count = ::write(fd_, &event, sizeof event);
        if (count == static_cast<ssize_t>(sizeof event))
            return true;
        if (count < 0 && errno == EINTR)
            continue;
        return false;
    }
}

}  // namespace sim::uhid
