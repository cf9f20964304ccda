#pragma once
// The lines of a log, kept outside any widget: the newest `capacity` lines, stored as
// UTF-8 in blocks of lines. Appending costs the same at any fill and lays nothing out;
// a log at its limit of 50,000 lines holds about three megabytes. A view reads the few
// lines it shows (LogView).
//
// Text appended with line breaks in it ("\n", "\r\n", "\r" or U+2029) becomes several
// lines, as it does in a text memo.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <deque>
#include <map>
#include <vector>

class LogLines {
public:
    static constexpr int kDefaultCapacity = 50000;

    // capacity is at least 1.
    explicit LogLines(int capacity = kDefaultCapacity);

    void append(QStringView text);
    void clear();

    int size() const { return size_; }
    int capacity() const { return capacity_; }
    // 0 is the oldest line held.
    QString at(int index) const;
    // The lines joined with "\n".
    QString toPlainText() const;

    // Lines dropped at the front since the last clear(): line i now was line
    // i + dropped() of everything appended since.
    qint64 dropped() const { return dropped_; }
    // The length of the longest line held, in UTF-16 code units.
    int longestLine() const { return lengths_.empty() ? 0 : lengths_.rbegin()->first; }

private:
    static constexpr int kLinesPerBlock = 512;

    struct Block {
        QByteArray text;            // the lines back to back
        std::vector<quint32> ends;  // where each line ends in text
    };

    void appendLine(QStringView line);
    void dropOldest();
    QByteArray bytesOf(const Block& block, int line) const;

    int capacity_;
    std::deque<Block> blocks_;
    int firstInBlock_ = 0;  // lines of the front block already dropped
    int size_ = 0;
    qint64 dropped_ = 0;
    std::map<int, int> lengths_;  // line length -> how many lines have it
};
