#pragma once
// The resident memory of the running benchmark, as the kernel counts it.

#include <QByteArray>
#include <QFile>
#include <QList>

// In MB; 0 where the system has no /proc/self/status.
inline double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
