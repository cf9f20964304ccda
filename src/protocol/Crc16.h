#pragma once
// The 16-bit checksum of the configuration frames and their answers: CRC-16 with the
// reflected polynomial 0xA001, start value 0xFFFF, no final exclusive-or. It is stored
// low byte first, so a block followed by its own checksum has checksum 0.

#include <QByteArrayView>
#include <QtGlobal>

#include <cstddef>

namespace protocol {

quint16 ComputeCrc16(const unsigned char* data, size_t length);
quint16 ComputeCrc16(QByteArrayView bytes);

}  // namespace protocol
