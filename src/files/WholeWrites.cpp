#include "files/WholeWrites.h"

#include <cerrno>

namespace files {

std::optional<QString> commitWhole(QSaveFile& file)
{
    const bool written = file.error() == QFileDevice::NoError && file.flush()
                         && file.error() == QFileDevice::NoError;
    if (written && file.commit())
        return std::nullopt;
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
}

std::optional<QString> appendWhole(QIODevice& device, const QByteArray& line)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    const qint64 lineStart = file ? file->size() : -1;
    errno = 0;
    bool ok = device.write(line) == line.size();
    if (ok && file)
        ok = file->flush();
    if (ok)
        return std::nullopt;
    const int cause = errno;
    QString reason = device.errorString();
    if (cause != 0 && (reason.isEmpty() || reason == QLatin1String("Unknown error")))
        reason = qt_error_string(cause);
    if (reason.isEmpty())
        reason = QStringLiteral("?");
    if (file && lineStart >= 0)
        file->resize(lineStart);
    return reason;
}

}  // namespace files
