#pragma once
// Byte helpers for the protocol tests: reports from their leading bytes, 32-bit fields, and a
// bitwise CRC-16/MODBUS that does not share code with the table-driven one under test.

#include "protocol/HidReport.h"

#include <QByteArray>

#include <initializer_list>

namespace frametest {

using protocol::HidReport;

// A plain bitwise CRC-16/MODBUS, independent of the table-driven one under test.
inline quint16 referenceCrc(const unsigned char* data, size_t length)
{
    quint16 crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

inline QByteArray asBytes(const HidReport& report)
{
    return QByteArray(reinterpret_cast<const char*>(report.data()), int(report.size()));
}

// A report that starts with `head` and is zero from there on.
inline HidReport reportOf(std::initializer_list<int> head)
{
    HidReport report{};
    size_t i = 0;
    for (int v : head)
        report[i++] = static_cast<unsigned char>(v);
    return report;
}

inline void putLe32(HidReport& report, int position, qint64 value)
{
    for (int i = 0; i < 4; ++i)
        report[size_t(position + i)] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

inline qint32 le32(const HidReport& report, int position)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(report[size_t(position + i)]) << (8 * i);
    return static_cast<qint32>(v);
}

// The fields of a measurement answer ("M"), as the device sends them.
struct Measurement {
    int statusBits = 0;  // R8: bits 2 and 1 the cell constant
    int range = 5;       // R9
    qint64 resistance = 0;
    int temperatureTenths = 0;
    qint64 uncompensated = 0;
    qint64 compensated = 0;
    int shunt = 0;
};

// A measurement answer with `m`; the configuration checksum R6, R7 is 0.
inline HidReport measurementReport(const Measurement& m)
{
    HidReport r = reportOf({'C', 29, 0, 'M', 1, 1});
    r[8] = static_cast<unsigned char>(m.statusBits);
    r[9] = static_cast<unsigned char>(m.range);
    putLe32(r, 10, m.resistance);
    r[14] = static_cast<unsigned char>(m.temperatureTenths & 0xFF);
    r[15] = static_cast<unsigned char>(m.temperatureTenths >> 8);
    putLe32(r, 16, m.uncompensated);
    putLe32(r, 20, m.compensated);
    r[25] = static_cast<unsigned char>(m.shunt);
    return r;
}

}  // namespace frametest
