#pragma once
// The configuration frame in both directions: BuildConfigFrame encodes the settings for the
// write command, decodeConfigFrame splits a configuration answer into its raw fields. Both
// directions share the layout of bytes 4..59 (byte 0..3 is the head: 0x00 "B" 0x3A "W"
// when sending, "C" 57 ? "S" in an answer). Numbers of four bytes are signed 32-bit, low
// byte first.
//
//    4  device type 1                 31  sounder flags (bit 1 active, bit 2 alarm)
//    5  protocol version 1            32  sounder lower point    (whole units first)
//    6  config flags                  36  sounder upper point    (whole units first)
//         bit 0 resistance mode       40  sounder delay on       (seconds, one byte)
//         bits 2,1 cell constant      41  sounder delay off
//           00 ZK 1, 01 ZK 01,        42  relay flags
//           10 ZK 001, 11 none              bit 0 follows temperature
//         bit 3 linear compensation         bits 2,1 function, bit 3 inverted
//         bit 4 reference 25 °C       43  relay lower point      (whole units first)
//    7  range index                   47  relay upper point      (whole units first)
//    8  SE_TK_LIN x 10                51  relay delay on
//    9  FSE_ZK x 10 (signed)          52  relay delay off
//   10  full scale                    53  analogue flags
//   14  0                                   bit 0 follows temperature, bits 2,1 span
//   15  red lower point               54  analogue full scale (1000 for temperature)
//   19  red upper point               58  checksum low byte   (CRC over bytes 4..57)
//   23  green lower point             59  checksum high byte
//   27  green upper point             60..63  0
//
// Switch points travel as device values: the cell's raw conductance in tenths of a
// microsiemens (ToDeviceValue).

#include "device/DeviceSettings.h"
#include "device/MeasuringRange.h"
#include "protocol/HidReport.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace protocol {

// K of the cell constant selection 0, 1, 2 (ZK 1, ZK 01, ZK 001): 1, 10, 100; 1 for none.
int cellFactor(int cellConstantSelection);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// A value per cm in the range unit -> device value; the frame keeps the low 32 bits.
qint64 ToDeviceValue(double x, int nanoSiemensPerUnit, int cellFactor);
// A device value -> value per cm in the range unit. 0 for a range without unit.
double FromDeviceValue(qint32 n, int nanoSiemensPerUnit, int cellFactor);
// The same for a sounder or relay point. The frame carries those in whole range units,
// so a count between two units is read as the whole unit a frame would send back; read
// as it stands, the edits would show, and keep their pairs apart by, a value that
// "Schreiben" does not send.
double FromDeviceWholeValue(qint32 n, int nanoSiemensPerUnit, int cellFactor);

inline constexpr unsigned char kConfigSizeByte = 0x3A;
inline constexpr unsigned char kWriteCommand = 'W';
inline constexpr unsigned char kDeviceType = 1;
inline constexpr unsigned char kProtocolVersion = 1;
inline constexpr int kChecksumFirst = 4;   // the checksum covers bytes 4..57
inline constexpr int kChecksumLength = 54;
inline constexpr int kChecksumLow = 58;
inline constexpr int kChecksumHigh = 59;

struct FrameBuild {
    std::optional<HidReport> report;  // empty when a field cannot be encoded
    QStringList logLines;             // for Memo_Log; empty when the build failed
    QString invalidField;             // the control that stopped the build
};

// Encodes `settings` with the range `range`, the one the settings were brought into line
// with. Fails, with nothing logged, when a delay text is not a whole number 0..255 (digits,
// blanks around allowed) or the range index names no range.
FrameBuild BuildConfigFrame(const config::DeviceSettings& settings,
                            const config::TActiveRange& range);

// BuildConfigFrame for a caller that asks again and again with mostly the same settings:
// every measurement answer is checked against the frame of the settings shown. The last
// build is kept and given again while settings and range are the same.
class ConfigFrameCache {
public:
    const FrameBuild& build(const config::DeviceSettings& settings,
                            const config::TActiveRange& range);

private:
    struct Entry {
        config::DeviceSettings settings;
        config::TActiveRange range;
        FrameBuild frame;
    };
    std::optional<Entry> last_;
};

// The stored checksum of a frame or answer, bytes 58 (low) and 59 (high).
quint16 storedChecksum(const HidReport& frame);

// A delay text as its byte value, or nothing when it is not a whole number 0..255.
std::optional<quint8> delayByte(const QString& text);

// The raw fields of a configuration answer, in the order they are loaded into the controls.
// Conversions of switch points stay with the loader: they need the range and cell constant
// that the answer's own range applies first.
struct DecodedConfigFrame {
    bool ohm = false;            // bit 0: RB_Ohm, else RB_LF
    int cellConstantCode = 0;    // 0, 1, 2 = RB_ZK_1, RB_ZK_01, RB_ZK_001; 3 = none
    bool linearCompensation = false;  // RB_TK_LIN, else RB_TK_NAT
    bool reference25 = false;    // RB_RT_25, else RB_RT_20
    int rangeIndex = 0;          // byte 7 as sent, 0..255; 20 and above name no range
    int tkLinTenths = 0;         // SE_TK_LIN = tkLinTenths / 10
    int zkTenths = 0;            // FSE_ZK = zkTenths / 10, -135..120
    qint32 redMin = 0;           // device values
    qint32 redMax = 0;
    qint32 greenMin = 0;
    qint32 greenMax = 0;
    bool piezoActive = false;    // cbPiezoAktiv
    bool piezoAlarm = false;     // cb_piezo_alarm
    qint32 piezoMin = 0;
    qint32 piezoMax = 0;
    int piezoDelayOn = 0;        // edit_piezo_verz_ein, 0..255
    int piezoDelayOff = 0;
    int relaySource = 0;         // CB_relias_quelle, 0 or 1
    int relayFunctionCode = 0;   // CB_relais_funktion 0, 1, 2; 3 leaves it unchanged
    bool relayInvert = false;    // CB_Relais_Invert
    qint32 relayMin = 0;
    qint32 relayMax = 0;
    int relayDelayOn = 0;        // edit_relais_verz_ein
    int relayDelayOff = 0;
    int analogSource = 0;        // CB_analog_quelle, 0 or 1
    int analogOutCode = 0;       // CB_AnalogOut 0, 1, 2; 3 leaves it unchanged

    bool operator==(const DecodedConfigFrame&) const = default;
};

// Splits bytes 6..52 of a configuration answer (or of a sent frame) into their fields.
// Any bytes decode; checking head, length and checksum is the caller's business.
DecodedConfigFrame decodeConfigFrame(const HidReport& answer);

}  // namespace protocol
