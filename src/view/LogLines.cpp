#include "view/LogLines.h"

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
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

}  // namespace

LogLines::LogLines(int capacity) : capacity_(std::max(1, capacity)) {}

void LogLines::append(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        appendLine(text.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    appendLine(text.mid(start));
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
    const QByteArray bytes = line.toUtf8();
    block.text.append(bytes);
    block.ends.push_back(static_cast<quint32>(block.text.size()));
    // Measured on the stored bytes, as when the line is dropped again.
    ++lengths_[utf16Length(bytes)];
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
