#pragma once
// A communication trace file read back strictly: its heads, and every line after them as
// a report or an event, with any line that is neither named as a problem.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tracetest {

inline const QString kHeadTitle = QStringLiteral("# KORVAX-LED communication trace");

// One line of a trace file after the head.
struct Entry {
    QString direction;  // "->", "<-" or "**"
    QString kind;       // reports: the kind letter
    QByteArray bytes;   // reports: the bytes
    QString event;      // "**": what happened
};

struct TraceFile {
    QStringList lines;  // every line, as written
    QList<Entry> entries;
    QStringList problems;  // lines that are neither head nor a well-formed entry

    int heads() const { return int(lines.count(kHeadTitle)); }
    QList<Entry> reports() const
    {
        QList<Entry> found;
        for (const Entry& e : entries)
            if (e.direction != QLatin1String("**"))
                found << e;
        return found;
    }
    QStringList events() const
    {
        QStringList found;
        for (const Entry& e : entries)
            if (e.direction == QLatin1String("**"))
                found << e.event;
        return found;
    }
};

inline TraceFile readTrace(const QString& path)
{
    static const QRegularExpression report(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (->|<-) (\\S)((?: [0-9A-F]{2})+)$"));
    static const QRegularExpression event(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\*\\* (.+)$"));
    TraceFile trace;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return trace;
    const QString text = QString::fromUtf8(file.readAll());
    trace.lines = text.split(QLatin1Char('\n'));
    if (trace.lines.last().isEmpty())
        trace.lines.removeLast();
    else
        trace.problems << QStringLiteral("no line end after: ") + trace.lines.last();
    for (const QString& line : std::as_const(trace.lines)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (const auto m = report.match(line); m.hasMatch())
            trace.entries << Entry{m.captured(1), m.captured(2),
                                   QByteArray::fromHex(m.captured(3).toLatin1()), {}};
        else if (const auto e = event.match(line); e.hasMatch())
            trace.entries << Entry{QStringLiteral("**"), {}, {}, e.captured(1)};
        else
            trace.problems << line;
    }
    return trace;
}

}  // namespace tracetest
