/*
 * Puts the HidApi interface on top of the hidapi C library. Opening by vendor and product id
 * yields a HidapiDevice that owns the handle until it is destroyed, and its calls pass straight
 * through without locking, so callers must take turns on one device. When opening fails, the
 * listed paths can be probed one by one for the reason, which is sorted into an OpenRefusal.
 */
#include "hid/HidApi.h"

#include <hidapi.h>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#else
#include <QString>
#endif

namespace hid {
namespace {

// The string calls get room for 255 wide characters, terminator included.
constexpr size_t kStringCapacity = 255;

class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : device_(device) {}
    ~HidapiDevice() override { hid_close(device_); }
    // A copy would call hid_close a second time on the same handle.
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    // hidapi treats a negative time-out as waiting without limit, so callers that need a bounded
    // read must pass 0 or more.
    int readTimeout(unsigned char* data, size_t length, int milliseconds) override
    {
        return hid_read_timeout(device_, data, length, milliseconds);
    }

    // hidapi expects the report number in byte 0, and length counts that byte too.
    int write(const unsigned char* data, size_t length) override
    {
        return hid_write(device_, data, length);
    }

    std::wstring manufacturerString() override
    {
        return readString(hid_get_manufacturer_string);
    }

    std::wstring productString() override { return readString(hid_get_product_string); }

private:
    template <typename Call>
    std::wstring readString(Call call)
    {
        wchar_t buffer[kStringCapacity] = {};
        // The capacity is counted in wide characters, not bytes: passing sizeof(buffer) would let
        // the library write past the end.
        if (call(device_, buffer, kStringCapacity) != 0)
            return {};
        buffer[kStringCapacity - 1] = L'\0';  // never trust the terminator of a foreign string
        return std::wstring(buffer);
    }

    hid_device* device_;
};

// On Linux the node itself says why, through errno; elsewhere the library's own words.
OpenProblem problemOpening(const std::string& path)
{
#if defined(__linux__)
    // Asks for reading and writing, as the link needs both; a node the user may only read
    // therefore ends as AccessDenied.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // Saved at once, because later library calls may overwrite errno.
    const int error = errno;
    switch (error) {
    case EACCES:
    case EPERM:
        return {OpenRefusal::AccessDenied, std::strerror(error)};
    case EBUSY:
        return {OpenRefusal::Busy, std::strerror(error)};
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return {};  // unplugged in between
    default:
        return {OpenRefusal::Other, std::strerror(error)};
    }
#else
    if (hid_device* device = hid_open_path(path.c_str())) {
        hid_close(device);
        return {};
    }
    // A failed open leaves no handle to ask, so null requests the library's general error text.
    const wchar_t* said = hid_error(nullptr);
    return {OpenRefusal::Other, said ? QString::fromWCharArray(said).toStdString() : std::string()};
#endif
}

class Hidapi final : public HidApi {
public:
    std::unique_ptr<HidDevice> open(unsigned short vid, unsigned short pid) override
    {
        hid_device* device = hid_open(vid, pid, nullptr);
        if (!device)
            return nullptr;
        return std::make_unique<HidapiDevice>(device);
    }

    std::vector<std::string> listPaths(unsigned short vid, unsigned short pid) override
    {
        std::vector<std::string> paths;
        hid_device_info* listed = hid_enumerate(vid, pid);
        for (const hid_device_info* info = listed; info; info = info->next)
            if (info->path)
                paths.emplace_back(info->path);
        // The paths have been copied into strings by now; an empty list is null, which both the
        // loop and this call accept.
        hid_free_enumeration(listed);
        return paths;
    }

    OpenProblem whyNotOpen(const std::string& path) override { return problemOpening(path); }
};

}  // namespace

std::unique_ptr<HidApi> makeHidapi()
{
    return std::make_unique<Hidapi>();
}

}  // namespace hid
