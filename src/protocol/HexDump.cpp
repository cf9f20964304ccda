#include "protocol/HexDump.h"

namespace protocol {

namespace {

constexpr qsizetype kBytesPerLine = 8;

// The euro sign: the character of byte 0x80 in Windows code page 1252, the 8-bit text of
// the device dump on Windows.
constexpr char16_t kEuroSign = 0x20AC;

QChar printable(unsigned char byte)
{
    // Every byte outside 0x20..0x7E but 0x80 would garble the log (or means nothing to
    // the reader in 8-bit text), so it shows as a dot.
    if (byte == 0x80)
        return QChar(kEuroSign);
    if (byte < 0x20 || byte >= 0x7F)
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
