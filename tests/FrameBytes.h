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

}  // namespace frametest
