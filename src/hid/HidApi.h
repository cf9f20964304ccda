#pragma once
// The seam between the HID link and the USB library. Its operations are one for one the
// hidapi calls the link needs, so the link can run against the real library, the
// simulated transmitter or a scripted device in tests.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace hid {

// One open device; destroying it closes it (hid_close).
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // hid_read_timeout: bytes read, 0 on time-out, -1 on failure.
    virtual int readTimeout(unsigned char* data, size_t length, int milliseconds) = 0;
    // hid_write: bytes written, -1 on failure. The link calls one operation of a device
    // at a time, though not always from the same thread (the library keeps per-device
    // state that concurrent calls would corrupt).
    virtual int write(const unsigned char* data, size_t length) = 0;
    virtual std::wstring manufacturerString() = 0;  // empty on failure
    virtual std::wstring productString() = 0;       // empty on failure
};

// Why a device that is listed cannot be opened.
enum class OpenRefusal {
    None,          // nothing to say: it opens now, or it has gone
    AccessDenied,  // the node exists, but this user may not open it
    Busy,          // another program holds it
    Other,         // anything else; the system's words are in the detail
};

struct OpenProblem {
    OpenRefusal refusal = OpenRefusal::None;
    std::string detail;  // what the system or the library said; may be empty
};

class HidApi {
public:
    virtual ~HidApi() = default;
    // hid_open(vid, pid, no serial number): the device, or nullptr.
    virtual std::unique_ptr<HidDevice> open(unsigned short vid, unsigned short pid) = 0;
    // hid_enumerate(vid, pid): the path of every device listed (on Linux its
    // /dev/hidrawN node), in the library's order. A seam without devices of its own to
    // list (the simulated transmitter) lists none.
    virtual std::vector<std::string> listPaths(unsigned short /*vid*/, unsigned short /*pid*/)
    {
        return {};
    }
    // Why the listed device at `path` cannot be opened now; asked only after open() failed.
    virtual OpenProblem whyNotOpen(const std::string& /*path*/) { return {}; }
};

// The real implementation on hidapi. hid_init and hid_exit are the program's business.
std::unique_ptr<HidApi> makeHidapi();

}  // namespace hid
