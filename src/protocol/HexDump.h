#pragma once
// The dump of frames into the communication log: eight bytes a line, each byte as " XX"
// (three blanks where the line has no byte), then " : " and the same bytes as text, padded
// to eight characters. Control characters, 0x7F and 0x81..0xFF show as "."; 0x80 shows as
// "€", its character in the Windows code page 1252.
//
//   " 43 1D 00 4D 01 01 12 34 : C..M...4"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace protocol {

// Appends one line per eight bytes to `lines`; nothing for an empty sequence.
void LogHexDump(QByteArrayView bytes, QStringList& lines);

// Every byte as a blank and two upper-case hex digits, so the text leads with a blank:
// " 00 42 0A". Empty for no bytes.
QByteArray hexBytes(QByteArrayView bytes);

// "HEXS:" followed by the bytes as upper-case hex digits without separators.
QString hexsLine(QByteArrayView bytes);

}  // namespace protocol
