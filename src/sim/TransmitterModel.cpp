/*
 * Turns a command report into the answers the simulated transmitter gives. handle() picks the
 * command by its size byte and letters. The 54 stored configuration bytes are the centre: a valid
 * write replaces them, configuration answers send them back, and measure() decodes them to choose
 * range, cell factor and compensation. The measured values depend only on that configuration and
 * the time passed in, so equal inputs give equal answers.
 */
#include "sim/TransmitterModel.h"

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr unsigned char kAnswerStart = 'C';
constexpr int kConfigAnswerLength = 57;
constexpr int kMeasurementAnswerLength = 29;
// Temperature coefficient of natural waters near 25 °C, per kelvin.
constexpr double kNaturalCoefficient = 0.0191;

// Rounds to the nearest integer and clamps first, because converting a double outside the range of
// quint32 is undefined behaviour.
quint32 clampToUnsigned(double value)
{
    return static_cast<quint32>(std::clamp(std::round(value), 0.0, 4294967295.0));
}

bool isServiceCommand(const protocol::HidReport& c)
{
    return c[3] == 'Z' && c[4] == 'E' && c[5] == 'V';
}

}  // namespace

TransmitterModel::TransmitterModel() : stored_(factoryConfig()) {}

// Takes bytes 4 to 57 of the frame built from default settings, without header and checksum. Those
// defaults must yield a report, since it is used directly.
TransmitterModel::StoredConfig TransmitterModel::factoryConfig()
{
    const config::DeviceSettings defaults;
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(defaults, config::activeRangeFor(defaults.CB_Messbereich));
    StoredConfig config{};
    std::copy_n(frame.report->begin() + kConfigFirst, kConfigLength, config.begin());
    return config;
}

QList<protocol::HidReport> TransmitterModel::handle(const protocol::HidReport& c,
                                                    double secondsSinceStart)
{
    if (c[1] != protocol::kStartByte)
        return {};
    if (c[2] == 0x01 && c[3] == 'M')
        return {measurementAnswer(secondsSinceStart)};
    if (c[2] == 0x01 && c[3] == 'v')
        return {versionAnswer()};
    if (c[2] == 0x01 && c[3] == 'R' && c[4] == 'R')
        return {configurationAnswer('S')};
    if (c[2] == protocol::kConfigSizeByte && c[3] == protocol::kWriteCommand) {
        // The device checks the configuration bytes together with their checksum.
        if (protocol::ComputeCrc16(c.data() + kConfigFirst, kConfigLength + 2) != 0)
            return {errorAnswer('C', 'R', 'C')};
        std::copy_n(c.begin() + kConfigFirst, kConfigLength, stored_.begin());
        // Bytes 4 and 5 name the device and its protocol: the transmitter keeps its own
        // whatever a frame says there.
        stored_[0] = protocol::kDeviceType;
        stored_[1] = protocol::kProtocolVersion;
        return {configurationAnswer('s')};
    }
    if (isServiceCommand(c)) {
        if (c[2] == 0x07 && c[6] == 'T' && c[7] == 'A') {
            testCurrent_ = c[8];
        } else if (c[2] == 0x08 && c[6] == 'T' && c[7] == 'f') {
            // High byte first, unlike the numbers in answers: 500 Hz arrives as 19 and 136, and 19
            // * 256 + 136 = 5000 tenths.
            testFrequency_ = c[8] * 256 + c[9];
        } else if (c[2] == 0x07 && c[6] == 'M') {
            testCurrent_.reset();
            testFrequency_.reset();
        }
    }
    return {};
}

TransmitterModel::Measurement TransmitterModel::measure(double t) const
{
    // The decoder takes a whole frame, so the stored bytes go back to their place from byte 4 on;
    // the rest stays 0.
    protocol::HidReport frame{};
    std::copy(stored_.begin(), stored_.end(), frame.begin() + kConfigFirst);
    const protocol::DecodedConfigFrame config = protocol::decodeConfigFrame(frame);

    Measurement m{};
    m.rangeIndex = config.rangeIndex;
    m.cellFactor = protocol::cellFactor(config.cellConstantCode <= 2 ? config.cellConstantCode : -1);
    // Slow drifts: a few minutes for the temperature, a little faster for the water.
    m.temperatureCelsius = 25.0 + 1.5 * std::sin(2 * std::numbers::pi * t / 240.0);
    // An index outside the table falls back to entry 5 for the calculation, while the answer still
    // reports the stored index.
    const bool knownRange = config.rangeIndex >= 0 && config.rangeIndex < config::kRangeCount;
    const config::MeasuringRange& range =
        config::measuringRanges()[knownRange ? config.rangeIndex : 5];
    const double fullScaleNanoSiemens =
        static_cast<double>(range.fullScale) * range.nanoSiemensPerUnit;
    m.compensatedNanoSiemensPerCm =
        fullScaleNanoSiemens * 2.0 / 3.0 * (1.0 + 0.02 * std::sin(2 * std::numbers::pi * t / 97.0));

    const double reference = config.reference25 ? 25.0 : 20.0;
    const double coefficient =
        config.linearCompensation ? config.tkLinTenths / 1000.0 : kNaturalCoefficient;
    // Undoes the compensation: at t = 60 s the temperature is 26.5 °C, so with reference 25 °C and
    // the natural coefficient the factor is 1 + 0.0191 * 1.5 = 1.02865.
    m.uncompensatedNanoSiemensPerCm =
        m.compensatedNanoSiemensPerCm * (1.0 + coefficient * (m.temperatureCelsius - reference));
    return m;
}

protocol::HidReport TransmitterModel::measurementAnswer(double t) const
{
    const Measurement m = measure(t);
    protocol::HidReport a{};
    a[0] = kAnswerStart;
    // In these answers the length counts the bytes from byte 3 on, checksum included: 3 to 31
    // makes 29.
    a[1] = kMeasurementAnswerLength;
    a[3] = 'M';
    a[4] = protocol::kDeviceType;
    a[5] = protocol::kProtocolVersion;
    const quint16 configChecksum = protocol::ComputeCrc16(stored_.data(), stored_.size());
    protocol::writeLittleEndian(a, 6, configChecksum, 2);
    a[8] = stored_[6 - kConfigFirst] & 0x06;  // the cell-constant code of the config flags
    a[9] = static_cast<unsigned char>(m.rangeIndex);

    // Raw values are the cell's: conductance grows with the cell factor.
    const double rawUncompensated = m.uncompensatedNanoSiemensPerCm * m.cellFactor;
    const double rawCompensated = m.compensatedNanoSiemensPerCm * m.cellFactor;
    // Tenths of an ohm of the cell: 1 / conductance.
    const double resistanceTenths = rawUncompensated > 0 ? 1e10 / rawUncompensated : 0;
    // The raw value is in nanosiemens, so 1e10 divided by it gives tenths of an ohm: 1,000,000 nS
    // gives 10,000, which is 1000 ohms.
    protocol::writeLittleEndian(a, 10, clampToUnsigned(resistanceTenths), 4);
    protocol::writeLittleEndian(a, 14, clampToUnsigned(m.temperatureCelsius * 10), 2);
    protocol::writeLittleEndian(a, 16, clampToUnsigned(rawUncompensated), 4);
    protocol::writeLittleEndian(a, 20, clampToUnsigned(rawCompensated), 4);
    a[25] = static_cast<unsigned char>(std::min(m.rangeIndex / 4, 4));
    // Must come last, as it covers bytes 3 to 29 filled in above.
    protocol::writeLittleEndian(a, 30, protocol::ComputeCrc16(a.data() + 3, 27), 2);
    return a;
}

protocol::HidReport TransmitterModel::configurationAnswer(unsigned char kind) const
{
    protocol::HidReport a{};
    a[0] = kAnswerStart;
    a[1] = kConfigAnswerLength;
    a[3] = kind;
    std::copy(stored_.begin(), stored_.end(), a.begin() + kConfigFirst);
    // Unlike in the measurement answer, the checksum leaves out the kind byte, so "S" and "s"
    // answers for the same configuration carry the same one.
    protocol::writeLittleEndian(a, protocol::kChecksumLow, protocol::ComputeCrc16(stored_.data(), stored_.size()), 2);
    return a;
}

protocol::HidReport TransmitterModel::errorAnswer(unsigned char kind, unsigned char detail1,
                                                  unsigned char detail2)
{
    protocol::HidReport a{};
    a[0] = kAnswerStart;
    a[1] = 3;
    a[3] = kind;
    a[4] = detail1;
    a[5] = detail2;
    return a;
}

// Plain text from byte 0, with no length or checksum; the remaining bytes are 0.
protocol::HidReport TransmitterModel::versionAnswer()
{
    protocol::HidReport a{};
    const QByteArray text("V KORVAX-LED SIM 1.0");
    std::copy(text.begin(), text.end(), a.begin());
    return a;
}

}  // namespace sim
