/*
 * Does the file work that differs between systems through POSIX calls. Where a reason is reported,
 * it is Qt's text for errno; commonFailure() maps such a text back to a kind through the same
 * table that systemText() reads the other way.
 */
#include "files/FileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

std::optional<QString> replaceFile(const QString& from, const QString& to)
{
    // rename() replaces an existing target in one step, but only within one file system; across
    // two it fails and the reason is returned.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return qt_error_string(errno);
}

namespace {

const std::pair<int, CommonFailure> kCommonFailures[] = {
    {ENOSPC, CommonFailure::NoSpace},      {EDQUOT, CommonFailure::NoSpace},
    {EACCES, CommonFailure::AccessDenied}, {EPERM, CommonFailure::AccessDenied},
    {ENOENT, CommonFailure::NotFound},     {EISDIR, CommonFailure::IsFolder},
};

}  // namespace

std::optional<CommonFailure> commonFailure(const QString& systemText)
{
    for (const auto& [code, failure] : kCommonFailures)
        if (systemText == qt_error_string(code))
            return failure;
    return std::nullopt;
}

QString systemText(CommonFailure failure)
{
    // The table order matters: for NoSpace the ENOSPC text is found before that of EDQUOT.
    for (const auto& [code, kind] : kCommonFailures)
        if (kind == failure)
            return qt_error_string(code);
    return QString();
}

bool syncToDisk(QFileDevice& file, QString* reason)
{
    // Reaches only bytes already handed to the system, so Qt's own buffer has to be flushed first.
    if (::fsync(file.handle()) == 0)
        return true;
    *reason = qt_error_string(errno);
    return false;
}

bool takeAccessOf(QFileDevice& fresh, const QString& original)
{
    struct stat was {};
    struct stat now {};
    const int fd = fresh.handle();
    if (::stat(QFile::encodeName(original).constData(), &was) != 0 || ::fstat(fd, &now) != 0)
        return true;  // nothing there to keep
    const bool administrator = ::geteuid() == 0;
    // An owner of -1 tells fchown() to leave the owner as it is.
    const uid_t owner = administrator ? was.st_uid : uid_t(-1);
    if ((was.st_gid != now.st_gid || (administrator && was.st_uid != now.st_uid))
        && ::fchown(fd, owner, was.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-user and set-group bits.
    ::fchmod(fd, was.st_mode & 07777);
    return true;
}

std::optional<qint64> linkCount(const QFileDevice& file)
{
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0)
        return std::nullopt;
    return qint64(status.st_nlink);
}

}  // namespace files
