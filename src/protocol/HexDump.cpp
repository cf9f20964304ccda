#include "protocol/HexDump.h"

namespace protocol {

namespace {

constexpr qsizetype kBytesPerLine = 8;

QChar printable(unsigned char byte)
{
    // 0x80 stays as it is; every other byte outside 0x20..0x7E would garble the log.
    if (byte < 0x20 || byte == 0x7F || byte > 0x80)
        return QLatin1Char('.');
    return QChar(byte);
}

}  // namespace

void LogHexDump(QByteArrayView bytes, QStringList& lines)
{
    static const char digits[] = "0123456789ABCDEF";
    for (qsizetype start = 0; start < bytes.size(); start += kBytesPerLine) {
        QString hex;
        QString text;
        for (qsizetype i = start; i < start + kBytesPerLine; ++i) {
            if (i < bytes.size()) {
                const auto byte = static_cast<unsigned char>(bytes[i]);
                hex += QLatin1Char(' ');
                hex += QLatin1Char(digits[byte >> 4]);
                hex += QLatin1Char(digits[byte & 0x0F]);
                text += printable(byte);
            } else {
                hex += QLatin1String("   ");
                text += QLatin1Char(' ');
            }
        }
        lines << hex + QLatin1String(" : ") + text;
    }
}

QString hexsLine(QByteArrayView bytes)
{
    return QLatin1String("HEXS:") + QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

}  // namespace protocol
