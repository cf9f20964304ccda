#include "view/LogLines.h"

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    // Most characters are above the carriage return: one comparison decides for them.
    const char16_t u = c.unicode();
    return u <= u'\r' ? u == u'\n' || u == u'\r' : u == QChar::ParagraphSeparator;
}

// UTF-16 code units of UTF-8 bytes: one per character, two for one beyond the BMP.
int utf16Length(const QByteArray& bytes)
{
    int units = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Appends `line` to `out` as UTF-8 and returns how many UTF-16 code units the stored text
// reads back as (a lone surrogate is stored as U+FFFD). A line of ASCII, as the log's
// lines mostly are, is copied byte for byte.
int appendUtf8(QByteArray& out, QStringView line)
{
    const qsizetype at = out.size();
    out.resize(at + line.size());
    char* next = out.data() + at;
    for (const QChar c : line) {
        if (c.unicode() >= 0x80) {
            out.truncate(at);
            const QByteArray bytes = line.toUtf8();
            out.append(bytes);
            return utf16Length(bytes);
        }
        *next++ = static_cast<char>(c.unicode());
    }
    return static_cast<int>(line.size());
}

}  // namespace

LogLines::LogLines(int capacity) : capacity_(std::max(1, capacity)) {}

void LogLines::append(QStringView text)
{
    const QChar* const end = text.data() + text.size();
    const QChar* start = text.data();
    for (const QChar* c = start; c != end; ++c) {
        if (!isLineBreak(*c))
            continue;
        appendLine(QStringView(start, c));
        if (*c == QLatin1Char('\r') && c + 1 != end && c[1] == QLatin1Char('\n'))
            ++c;
        start = c + 1;
    }
    appendLine(QStringView(start, end));
}

void LogLines::appendLine(QStringView line)
{
    if (blocks_.empty() || blocks_.back().ends.size() == kLinesPerBlock) {
        // A full block keeps no spare room: the log at its limit stays compact.
        if (!blocks_.empty())
            blocks_.back().text.squeeze();
        blocks_.emplace_back();
        blocks_.back().ends.reserve(kLinesPerBlock);
    }
    Block& block = blocks_.back();
    const int units = appendUtf8(block.text, line);
    block.ends.push_back(static_cast<quint32>(block.text.size()));
    ++lengths_[units];
    ++size_;
    if (size_ > capacity_)
        dropOldest();
}

void LogLines::dropOldest()
{
    const auto length = lengths_.find(utf16Length(bytesOf(blocks_.front(), firstInBlock_)));
    if (--length->second == 0)
        lengths_.erase(length);
    --size_;
    ++dropped_;
    // Every block but the newest is full, so a block is done when all its lines are.
    if (++firstInBlock_ == kLinesPerBlock) {
        blocks_.pop_front();
        firstInBlock_ = 0;
    }
}

void LogLines::clear()
{
    blocks_.clear();
    firstInBlock_ = 0;
    size_ = 0;
    dropped_ = 0;
    lengths_.clear();
}

QByteArray LogLines::bytesOf(const Block& block, int line) const
{
    const quint32 begin = line == 0 ? 0 : block.ends[static_cast<size_t>(line - 1)];
    const quint32 end = block.ends[static_cast<size_t>(line)];
    return QByteArray::fromRawData(block.text.constData() + begin, static_cast<qsizetype>(end - begin));
}

QString LogLines::at(int index) const
{
    if (index < 0 || index >= size_)
        return {};
    const int position = firstInBlock_ + index;
    return QString::fromUtf8(bytesOf(blocks_[static_cast<size_t>(position / kLinesPerBlock)],
                                     position % kLinesPerBlock));
}

QString LogLines::toPlainText() const
{
    QString text;
    for (int i = 0; i < size_; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += at(i);
    }
    return text;
}
