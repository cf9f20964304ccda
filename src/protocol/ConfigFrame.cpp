/*
 * Turns the device settings into the 64-byte write report and splits such a report, or an answer
 * with the same layout, back into raw fields. BuildConfigFrame checks the inputs that can make it
 * fail, scales the numbers to device values, packs the flag bytes, and adds the checksum and log
 * lines last. decodeConfigFrame undoes the packing but leaves device values unscaled;
 * FromDeviceValue and FromDeviceWholeValue convert them once range and cell constant are known.
 * ConfigFrameCache keeps one finished build between calls and is the only state held here.
 */
#include "protocol/ConfigFrame.h"

#include "protocol/Crc16.h"
#include "protocol/HexDump.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace protocol {

namespace {

// Byte positions of the fields; the layout is shared by frame and answer.
enum : int {
    // Positions index the report directly, with the report number at 0. A four-byte field takes
    // its position and the next three: kRedMin at 15 fills 15..18, so kRedMax starts at 19.
    kConfigFlags = 6,
    kRangeIndex = 7,
    kTkLin = 8,
    kZkTrim = 9,
    kFullScale = 10,
    kRedMin = 15,
    kRedMax = 19,
    kGreenMin = 23,
    kGreenMax = 27,
    kSounderFlags = 31,
    kPiezoMin = 32,
    kPiezoMax = 36,
    kPiezoDelayOn = 40,
    kPiezoDelayOff = 41,
    kRelayFlags = 42,
    kRelayMin = 43,
    kRelayMax = 47,
    kRelayDelayOn = 51,
    kRelayDelayOff = 52,
    kAnalogFlags = 53,
    kAnalogFullScale = 54,
};

// The analogue output spans 0..100 °C when it follows the temperature.
constexpr qint32 kTemperatureFullScale = 1000;

// Converting a double outside the target range to an integer is undefined in C++, so NaN and
// out-of-range values are settled before the cast.
qint64 toInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    // -2^63 itself fits a qint64, hence the strict comparison here against >= at the upper end.
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// The low eight bits of a rounded value, as the one-byte fields carry it.
unsigned char lowByte(double value)
{
    // Going through unsigned 64 bits gives negatives their two's complement byte: -15 becomes 241,
    // which decodeConfigFrame turns back into -15.
    return static_cast<unsigned char>(static_cast<quint64>(toInt64(roundHalfEven(value))) & 0xFFu);
}

// A device value keeps its low 32 bits.
void putInt32(HidReport& report, int position, qint64 value)
{
    writeLittleEndian(report, position, static_cast<quint32>(static_cast<quint64>(value)), 4);
}

qint32 getInt32(const HidReport& report, int position)
{
    return static_cast<qint32>(readLittleEndian(report, position, 4));
}

// A drop-down index as the two-bit code in bits 2 and 1 of a flag byte; none selected is 0.
unsigned char listCode(int itemIndex)
{
    // Index 2 gives 0x04, which the decoder reads back as (0x04 >> 1) & 3 = 2. An index outside
    // 1..3, such as -1, sends the same code as entry 0.
    return itemIndex >= 1 && itemIndex <= 3 ? static_cast<unsigned char>(itemIndex << 1) : 0;
}

}  // namespace

int cellFactor(int cellConstantSelection)
{
    switch (cellConstantSelection) {
    case 1:
        return 10;
    case 2:
        return 100;
    default:
        return 1;
    }
}

double roundHalfEven(double value)
{
    // Infinities and NaN pass through unchanged; toInt64 deals with them afterwards.
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1;
    // Exactly halfway: the even neighbour wins, for negatives too. -2.5 has floor -3, which is
    // odd, so the result is -2.
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

qint64 ToDeviceValue(double x, int nanoSiemensPerUnit, int cellFactor)
{
    // This order of operations is what the device's own values were made with; another
    // order rounds some values differently.
    const double a = x * 10;
    const double b = nanoSiemensPerUnit * a;
    const double c = b / 1000;
    // The cell factor is applied before the rounding, so it also scales the fraction. With x =
    // 1.25, 1000 nS per unit and factor 10: 12.5, 12500, 12.5, then 125; rounding first would give
    // 120.
    return toInt64(roundHalfEven(cellFactor * c));
}

double FromDeviceValue(qint32 n, int nanoSiemensPerUnit, int cellFactor)
{
    if (nanoSiemensPerUnit == 0 || cellFactor == 0)
        return 0;
    // The product is formed in 64 bits because n * 1000 can exceed 32. 125 at 1000 nS per unit and
    // factor 10 gives 125000 / 1000 / 10 / 10 = 1.25.
    const auto scaled = static_cast<double>(qint64(n) * 1000);
    return scaled / nanoSiemensPerUnit / 10 / cellFactor;
}

double FromDeviceWholeValue(qint32 n, int nanoSiemensPerUnit, int cellFactor)
{
    // A count of 15 at 1000 nS per unit and factor 1 is 1.5 units and is read as 2.
    return roundHalfEven(FromDeviceValue(n, nanoSiemensPerUnit, cellFactor));
}

std::optional<quint8> delayByte(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        // Only ASCII digits pass, so a sign, a decimal comma or an inner blank rejects the text.
        // Leading zeros are accepted: "007" is 7.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Checked after each digit, so a long run of digits is refused before the int can
        // overflow.
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<quint8>(value);
}

quint16 storedChecksum(const HidReport& frame)
{
    return static_cast<quint16>(readLittleEndian(frame, kChecksumLow, 2));
}

FrameBuild BuildConfigFrame(const config::DeviceSettings& s, const config::TActiveRange& range)
{
    FrameBuild result;

    // Refuse what the frame cannot carry before anything is built or logged, so a half
    // frame never reaches the device or the log.
    if (s.CB_Messbereich < 0 || s.CB_Messbereich >= config::kRangeCount) {
        result.invalidField = QStringLiteral("CB_Messbereich");
        return result;
    }
    const struct {
        const QString& text;
        const char* control;
    } delays[] = {
        {s.edit_piezo_verz_ein, "edit_piezo_verz_ein"},
        {s.edit_piezo_verz_aus, "edit_piezo_verz_aus"},
        {s.edit_relais_verz_ein, "edit_relais_verz_ein"},
        {s.edit_relais_verz_aus, "edit_relais_verz_aus"},
    };
    // Filled in the order of the table above: 0 and 1 are the sounder delays, 2 and 3 the relay
    // delays. The first text that fails is the one reported.
    quint8 delayBytes[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<quint8> value = delayByte(delays[i].text);
        if (!value) {
            result.invalidField = QString::fromLatin1(delays[i].control);
            return result;
        }
        delayBytes[i] = *value;
    }

    const int k = cellFactor(s.cellConstant);
    const int nsPerUnit = range.nanoSiemensPerUnit;
    const auto device = [&](double x) { return ToDeviceValue(x, nsPerUnit, k); };
    // The sounder and relay points are whole units in the device.
    const auto deviceWhole = [&](double x) { return device(roundHalfEven(x)); };

    // Clearing the report sets byte 0, byte 14 and bytes 60..63, which no later step writes.
    HidReport r{};
    r[1] = kStartByte;
    r[2] = kConfigSizeByte;
    r[3] = kWriteCommand;
    r[4] = kDeviceType;
    r[5] = kProtocolVersion;

    // Any cell constant other than 1 or 2 leaves both its bits clear, so "none" is sent like
    // selection 0. Resistance mode, constant 2 and 25 °C give 0x01 | 0x04 | 0x10 = 0x15.
    unsigned char flags = 0;
    if (s.RB_Ohm)
        flags |= 0x01;
    if (s.cellConstant == 1)
        flags |= 0x02;
    if (s.cellConstant == 2)
        flags |= 0x04;
    if (s.RB_TK_LIN)
        flags |= 0x08;
    if (s.RB_RT_25)
        flags |= 0x10;
    r[kConfigFlags] = flags;
    r[kRangeIndex] = static_cast<unsigned char>(s.CB_Messbereich);
    r[kTkLin] = lowByte(s.SE_TK_LIN * 10);
    r[kZkTrim] = lowByte(s.FSE_ZK * 10);
    // Full scale comes from the range passed in, not from the settings, so `range` has to match
    // CB_Messbereich.
    putInt32(r, kFullScale, device(range.fullScale));
    putInt32(r, kRedMin, device(s.FloatSpinEdit_r_min));
    putInt32(r, kRedMax, device(s.FloatSpinEdit_r_max));
    putInt32(r, kGreenMin, device(s.FloatSpinEdit_g_min));
    putInt32(r, kGreenMax, device(s.FloatSpinEdit_g_max));
    r[kSounderFlags] = static_cast<unsigned char>((s.cbPiezoAktiv ? 0x02 : 0)
                                                  | (s.cb_piezo_alarm ? 0x04 : 0));
    putInt32(r, kPiezoMin, deviceWhole(s.FloatSpinEdit_piezo_min));
    putInt32(r, kPiezoMax, deviceWhole(s.FloatSpinEdit_piezo_max));
    r[kPiezoDelayOn] = delayBytes[0];
    r[kPiezoDelayOff] = delayBytes[1];
    r[kRelayFlags] = static_cast<unsigned char>((s.CB_relias_quelle == 1 ? 0x01 : 0)
                                                | listCode(s.CB_relais_funktion)
                                                | (s.CB_Relais_Invert ? 0x08 : 0));
    putInt32(r, kRelayMin, deviceWhole(s.FloatSpinEdit_relais_min));
    putInt32(r, kRelayMax, deviceWhole(s.FloatSpinEdit_relais_max));
    r[kRelayDelayOn] = delayBytes[2];
    r[kRelayDelayOff] = delayBytes[3];
    // The temperature full scale is written as it stands: range unit and cell factor have no
    // bearing on it.
    const bool analogueTemperature = s.CB_analog_quelle == 1;
    r[kAnalogFlags] = static_cast<unsigned char>((analogueTemperature ? 0x01 : 0)
                                                 | listCode(s.CB_AnalogOut));
    putInt32(r, kAnalogFullScale,
             analogueTemperature ? kTemperatureFullScale : device(range.fullScale));

    // Has to follow the last write to bytes 4..57, since a field changed later would no longer
    // match the checksum. Start, size and command bytes lie outside it.
    const quint16 crc = ComputeCrc16(r.data() + kChecksumFirst, kChecksumLength);
    writeLittleEndian(r, kChecksumLow, crc, 2);

    // The log shows the frame from its size byte on, padded to 64 bytes.
    QByteArray shown(reinterpret_cast<const char*>(r.data()) + 2, int(r.size()) - 2);
    // Dropping the first two of 64 bytes leaves 62; two zeros restore the full eight lines of the
    // dump.
    shown.append(2, '\0');
    result.logLines << QStringLiteral("Sende Config:");
    LogHexDump(shown, result.logLines);
    result.logLines << hexsLine(shown);
    result.report = r;
    return result;
}

DecodedConfigFrame decodeConfigFrame(const HidReport& a)
{
    DecodedConfigFrame d;
    const unsigned char flags = a[kConfigFlags];
    d.ohm = flags & 0x01;
    // Code 3 is passed on as it is; the caller decides what "none" means.
    d.cellConstantCode = (flags >> 1) & 0x03;
    d.linearCompensation = flags & 0x08;
    d.reference25 = flags & 0x10;
    d.rangeIndex = a[kRangeIndex];
    d.tkLinTenths = a[kTkLin];
    const int zk = a[kZkTrim];
    // The byte is split at 120 rather than 127: 120 stays 120, while 121 becomes -135 and 255
    // becomes -1.
    d.zkTenths = zk <= 120 ? zk : zk - 256;
    d.redMin = getInt32(a, kRedMin);
    d.redMax = getInt32(a, kRedMax);
    d.greenMin = getInt32(a, kGreenMin);
    d.greenMax = getInt32(a, kGreenMax);
    d.piezoActive = a[kSounderFlags] & 0x02;
    d.piezoAlarm = a[kSounderFlags] & 0x04;
    d.piezoMin = getInt32(a, kPiezoMin);
    d.piezoMax = getInt32(a, kPiezoMax);
    d.piezoDelayOn = a[kPiezoDelayOn];
    d.piezoDelayOff = a[kPiezoDelayOff];
    // Bit 0 serves directly as the list index 0 or 1. The bool fields rely on any nonzero masked
    // value becoming true.
    d.relaySource = a[kRelayFlags] & 0x01;
    d.relayFunctionCode = (a[kRelayFlags] >> 1) & 0x03;
    d.relayInvert = a[kRelayFlags] & 0x08;
    d.relayMin = getInt32(a, kRelayMin);
    d.relayMax = getInt32(a, kRelayMax);
    d.relayDelayOn = a[kRelayDelayOn];
    d.relayDelayOff = a[kRelayDelayOff];
    d.analogSource = a[kAnalogFlags] & 0x01;
    d.analogOutCode = (a[kAnalogFlags] >> 1) & 0x03;
    return d;
}

const FrameBuild& ConfigFrameCache::build(const config::DeviceSettings& settings,
                                          const config::TActiveRange& range)
{
    // A failed build is kept as well, so repeated calls with the same bad delay text return the
    // same invalidField without rebuilding. The returned reference points into the cache: a call
    // with other settings or another range overwrites what it shows, so copy the result if it must
    // outlast that.
    if (!last_ || last_->settings != settings || last_->range != range)
        last_ = Entry{settings, range, BuildConfigFrame(settings, range)};
    return last_->frame;
}

}  // namespace protocol
