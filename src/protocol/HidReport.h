#pragma once
// The 64-byte output report that carries one command to the transmitter, and the builders
// of the short commands. Byte 0 is the report number (always 0), byte 1 the start byte
// "B", byte 2 the size byte, then the command. Every builder starts from a cleared report,
// so a byte the command does not name is 0. The configuration frame is ConfigFrame.h.
//
//   command               bytes 1 ...
//   measurement           "B" 0x01 "M"
//   version               "B" 0x01 "v"
//   read configuration    "B" 0x01 "R" "R"
//   analogue output test  "B" 0x07 "ZEV" "T" "A" c 0x00      c = current in 1/10 mA
//   back to measuring     "B" 0x07 "ZEV" "M" 0x00 0x00 0x00
//   frequency test        "B" 0x08 "ZEV" "T" "f" h l 0x00    f10 = 10 x Hz, high byte first

#include <QtGlobal>

#include <array>

namespace protocol {

using HidReport = std::array<unsigned char, 64>;

inline constexpr unsigned char kStartByte = 'B';

// The transmitter on the USB: vendor and product id.
inline constexpr unsigned short kTransmitterVendorId = 0xE2B7;
inline constexpr unsigned short kTransmitterProductId = 9;

// Numbers in reports and answers are little-endian: least significant byte first.
quint32 readLittleEndian(const HidReport& report, int at, int byteCount);
void writeLittleEndian(HidReport& report, int at, quint32 value, int byteCount);

HidReport measurementRequest();
HidReport versionRequest();
HidReport readConfigRequest();
HidReport analogueTestRequest(quint8 tenthsOfMilliampere);
HidReport backToMeasuredValueRequest();
// The tenfold frequency travels as 16 bits; larger values keep only their low 16 bits.
HidReport frequencyTestRequest(int hertz);

}  // namespace protocol
