#include "protocol/HexDump.h"

namespace protocol {

namespace {

constexpr qsizetype kBytesPerLine = 8;
constexpr char kDigits[] = "0123456789ABCDEF";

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

QByteArray hexBytes(QByteArrayView bytes)
{
    // By hand, not QByteArray::toHex(' ').toUpper(): the trace formats every report on the
    // reader, and this is one pass into one buffer.
    QByteArray text(3 * bytes.size(), ' ');
    char* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        out[1] = kDigits[value >> 4];
        out[2] = kDigits[value & 0x0F];
        out += 3;
    }
    return text;
}

void LogHexDump(QByteArrayView bytes, QStringList& lines)
{
    // Every answer is dumped into the log, so each line is filled in one pass into one
    // string. A short last line keeps its text column where the full lines have it.
    constexpr qsizetype kTextColumn = 3 * kBytesPerLine + 3;
    for (qsizetype start = 0; start < bytes.size(); start += kBytesPerLine) {
        const QByteArrayView line = bytes.sliced(start, qMin(kBytesPerLine, bytes.size() - start));
        QString text(kTextColumn + kBytesPerLine, QLatin1Char(' '));
        QChar* hex = text.data();
        QChar* shown = hex + kTextColumn;
        hex[kTextColumn - 2] = QLatin1Char(':');
        for (const char byte : line) {
            const auto value = static_cast<unsigned char>(byte);
            hex[1] = QLatin1Char(kDigits[value >> 4]);
            hex[2] = QLatin1Char(kDigits[value & 0x0F]);
            hex += 3;
            *shown++ = printable(value);
        }
        lines << text;
    }
}

QString hexsLine(QByteArrayView bytes)
{
    return QLatin1String("HEXS:") + QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

}  // namespace protocol
