#include "files/FileSystem.h"

#include <QDir>

#include <windows.h>

namespace files {

std::optional<QString> replaceFile(const QString& from, const QString& to)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return qt_error_string(int(GetLastError()));
}

// Qt hands out no handle of the system's for a file it opened by name, so the bytes are
// left to the system's cache once flushed; the move into place is written through.
bool syncToDisk(QFileDevice&, QString*)
{
    return true;
}

// A new file takes the permissions its folder passes on, as with every save on Windows.
bool takeAccessOf(QFileDevice&, const QString&)
{
    return true;
}

// An open file cannot be deleted here: the recording holds its folder.
std::optional<qint64> linkCount(const QFileDevice&)
{
    return std::nullopt;
}

}  // namespace files
