#include "protocol/HidReport.h"

namespace protocol {

namespace {

HidReport command(unsigned char size)
{
    HidReport report{};
    report[1] = kStartByte;
    report[2] = size;
    return report;
}

// The service commands start with the three letters "ZEV" after the size byte.
HidReport serviceCommand(unsigned char size)
{
    HidReport report = command(size);
    report[3] = 'Z';
    report[4] = 'E';
    report[5] = 'V';
    return report;
}

}  // namespace

HidReport measurementRequest()
{
    HidReport report = command(0x01);
    report[3] = 'M';
    return report;
}

HidReport versionRequest()
{
    HidReport report = command(0x01);
    report[3] = 'v';
    return report;
}

HidReport readConfigRequest()
{
    // The device expects the second "R" although the size byte counts only one.
    HidReport report = command(0x01);
    report[3] = 'R';
    report[4] = 'R';
    return report;
}

HidReport analogueTestRequest(quint8 tenthsOfMilliampere)
{
    HidReport report = serviceCommand(0x07);
    report[6] = 'T';
    report[7] = 'A';
    report[8] = tenthsOfMilliampere;
    return report;
}

HidReport backToMeasuredValueRequest()
{
    HidReport report = serviceCommand(0x07);
    report[6] = 'M';
    return report;
}

HidReport frequencyTestRequest(int hertz)
{
    // Unsigned arithmetic keeps the low 16 bits of any product without overflow.
    const unsigned int f10 = static_cast<unsigned int>(hertz) * 10u;
    HidReport report = serviceCommand(0x08);
    report[6] = 'T';
    report[7] = 'f';
    report[8] = static_cast<unsigned char>((f10 / 256u) & 0xFFu);
    report[9] = static_cast<unsigned char>(f10 % 256u);
    return report;
}

quint32 readLittleEndian(const HidReport& report, int at, int byteCount)
{
    quint32 value = 0;
    for (int i = byteCount - 1; i >= 0; --i)
        value = (value << 8) | report[static_cast<size_t>(at + i)];
    return value;
}

void writeLittleEndian(HidReport& report, int at, quint32 value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        report[static_cast<size_t>(at + i)] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace protocol
