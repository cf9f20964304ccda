#include "hid/HidApi.h"

#include <hidapi.h>

namespace hid {
namespace {

// The string calls get room for 255 wide characters, terminator included.
constexpr size_t kStringCapacity = 255;

class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : device_(device) {}
    ~HidapiDevice() override { hid_close(device_); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    int readTimeout(unsigned char* data, size_t length, int milliseconds) override
    {
        return hid_read_timeout(device_, data, length, milliseconds);
    }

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
        if (call(device_, buffer, kStringCapacity) != 0)
            return {};
        buffer[kStringCapacity - 1] = L'\0';  // never trust the terminator of a foreign string
        return std::wstring(buffer);
    }

    hid_device* device_;
};

class Hidapi final : public HidApi {
public:
    std::unique_ptr<HidDevice> open(unsigned short vid, unsigned short pid) override
    {
        hid_device* device = hid_open(vid, pid, nullptr);
        if (!device)
            return nullptr;
        return std::make_unique<HidapiDevice>(device);
    }
};

}  // namespace

std::unique_ptr<HidApi> makeHidapi()
{
    return std::make_unique<Hidapi>();
}

}  // namespace hid
