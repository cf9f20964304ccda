#pragma once
// A caption as the operator reads it: without the "&" that marks its Alt key ("&&" is a
// plain "&").

#include <QString>

inline QString readAs(const QString& caption)
{
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        read += caption.at(i);
    }
    return read;
}
