// Reports written to the simulated transmitter, of any length and content, and what it
// answers. What must hold, checked against an independent reading of each command:
//   - every answer is 64 bytes and arrives at once (no delay is set);
//   - a measurement request gets one measurement answer carrying the checksum of the
//     stored configuration and its range;
//   - a read gets a configuration answer with a sound checksum that carries the stored
//     configuration;
//   - a write with a sound checksum is stored and acknowledged with it; any
//     other write is refused with the checksum error and changes nothing;
//   - other commands get no answer, the version request its text; the reports written
//     are kept as written, the newest of them only.
// Input: a run of reports, each one length byte followed by that many bytes.

#include "FrameBytes.h"
#include "FuzzCheck.h"
#include "sim/SimulatedTransmitter.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

using protocol::HidReport;
using Stored = sim::TransmitterModel::StoredConfig;

quint16 storedChecksum(const Stored& stored)
{
    return frametest::referenceCrc(stored.data(), stored.size());
}

// The stored bytes from the device type on, as they were written, with their checksum: a
// configuration written with another device type or version comes back so.
bool soundConfigAnswer(const QByteArray& a, char kind, const Stored& stored)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(a.constData());
    return a[0] == 'C' && a[1] == 57 && a[3] == kind
        && frametest::referenceCrc(bytes + 4, 56) == 0
        && std::equal(stored.begin(), stored.end(), bytes + 4);
}

QList<QByteArray> answers(hid::HidDevice& device)
{
    QList<QByteArray> out;
    for (;;) {
        // One byte more than a report, so a longer answer would show.
        unsigned char buffer[65] = {};
        const int n = device.readTimeout(buffer, sizeof buffer, 0);
        FUZZ_CHECK(n == 0 || n == 64);
        if (n == 0)
            return out;
        out.append(QByteArray(reinterpret_cast<const char*>(buffer), n));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sim::SimulatedTransmitter transmitter;
    transmitter.setAnswerDelay(0);
    const std::unique_ptr<hid::HidDevice> device =
        transmitter.open(sim::SimulatedTransmitter::kVendorId, sim::SimulatedTransmitter::kProductId);
    FUZZ_CHECK(device != nullptr);

    size_t at = 0;
    int writes = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        // Exactly `length` bytes on the heap, so a read past them is caught.
        const auto written = std::make_unique<unsigned char[]>(std::max<size_t>(length, 1));
        std::copy_n(data + at, length, written.get());
        at += length;

        HidReport c{};
        std::copy_n(written.get(), std::min<size_t>(length, 64), c.begin());
        const Stored before = transmitter.storedConfig();

        FUZZ_CHECK(device->write(written.get(), length) == int(length));
        ++writes;
        const QList<QByteArray> reports = transmitter.writtenReports();
        FUZZ_CHECK(reports.size() == std::min(writes, sim::SimulatedTransmitter::kWrittenKept));
        FUZZ_CHECK(reports.last() == QByteArray(reinterpret_cast<const char*>(written.get()), qsizetype(length)));

        const QList<QByteArray> got = answers(*device);
        const Stored after = transmitter.storedConfig();
        const bool command = c[1] == 'B';
        if (command && c[2] == 1 && c[3] == 'M') {
            FUZZ_CHECK(got.size() == 1 && after == before);
            const QByteArray& a = got[0];
            FUZZ_CHECK(a[0] == 'C' && a[1] == 29 && a[3] == 'M' && a[4] == 1 && a[5] == 1);
            const quint16 checksum = quint8(a[6]) | quint16(quint8(a[7]) << 8);
            FUZZ_CHECK(checksum == storedChecksum(after));
            FUZZ_CHECK(quint8(a[9]) == after[7 - 4]);
        } else if (command && c[2] == 1 && c[3] == 'v') {
            FUZZ_CHECK(got.size() == 1 && got[0][0] != 'C' && after == before);
        } else if (command && c[2] == 1 && c[3] == 'R' && c[4] == 'R') {
            FUZZ_CHECK(got.size() == 1 && after == before);
            FUZZ_CHECK(soundConfigAnswer(got[0], 'S', after));
        } else if (command && c[2] == 0x3A && c[3] == 'W') {
            FUZZ_CHECK(got.size() == 1);
            if (frametest::referenceCrc(c.data() + 4, 56) == 0) {
                FUZZ_CHECK(std::equal(after.begin(), after.end(), c.begin() + 4));
                FUZZ_CHECK(soundConfigAnswer(got[0], 's', after));
            } else {
                FUZZ_CHECK(after == before);
                FUZZ_CHECK(got[0][0] == 'C' && got[0][3] == 'C' && got[0][4] == 'R' && got[0][5] == 'C');
            }
        } else {
            FUZZ_CHECK(got.isEmpty() && after == before);
        }
    }
    return 0;
}
