/*
 * Computes the 16-bit checksum one byte at a time through a 256-entry table worked out at compile
 * time; the QByteArrayView overload hands its pointer and size to the other one.
 */
#include "protocol/Crc16.h"

#include <array>

namespace protocol {

namespace {

constexpr std::array<quint16, 256> makeTable()
{
    std::array<quint16, 256> table{};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        table[i] = static_cast<quint16>(crc);
    }
    return table;
}

constexpr std::array<quint16, 256> kTable = makeTable();
static_assert(kTable[1] == 0xC0C1);

}  // namespace

quint16 ComputeCrc16(const unsigned char* data, size_t length)
{
    quint16 crc = 0xFFFF;
    // The low byte of crc mixed with the data byte picks an entry that stands for eight single-bit
    // steps. Empty data leaves 0xFFFF.
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<quint16>((crc >> 8) ^ kTable[(data[i] ^ crc) & 0xFFu]);
    return crc;
}

quint16 ComputeCrc16(QByteArrayView bytes)
{
    return ComputeCrc16(reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<size_t>(bytes.size()));
}

}  // namespace protocol
