#include "files/FileSystem.h"

#include <QDir>

#include <windows.h>

#include <utility>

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

namespace {

// Windows has no error of its own for a folder opened as a file: access is denied.
const std::pair<DWORD, CommonFailure> kCommonFailures[] = {
    {ERROR_DISK_FULL, CommonFailure::NoSpace},
    {ERROR_HANDLE_DISK_FULL, CommonFailure::NoSpace},
    {ERROR_ACCESS_DENIED, CommonFailure::AccessDenied},
    {ERROR_FILE_NOT_FOUND, CommonFailure::NotFound},
    {ERROR_PATH_NOT_FOUND, CommonFailure::NotFound},
};

}  // namespace

std::optional<CommonFailure> commonFailure(const QString& systemText)
{
    for (const auto& [code, failure] : kCommonFailures)
        if (systemText == qt_error_string(int(code)))
            return failure;
    return std::nullopt;
}

QString systemText(CommonFailure failure)
{
    for (const auto& [code, kind] : kCommonFailures)
        if (kind == failure)
            return qt_error_string(int(code));
    return QString();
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
