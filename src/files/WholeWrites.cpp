/*
 * Replaces a file by way of a part written beside it, and appends lines that end up whole or not
 * at all. begin() opens a part under a random name, the caller writes into the object as into any
 * QFile, and commit() flushes and syncs the part before the target is touched. Once past its check
 * for an open part, commit() ends in cancel(), which removes the file the object still names; an
 * empty file name therefore means that nothing is left to drop. appendWhole() stands apart and
 * works on a device the caller owns.
 */
#include "files/WholeWrites.h"

#include "files/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

namespace files {

namespace {

CommitFault& commitFault()
{
    static CommitFault fault;
    return fault;
}

// A save through a link replaces the file linked to and leaves the link.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

QString besideTarget(const QString& target, const char* suffix)
{
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + QLatin1Char('.');
    // The array's size counts its closing zero, so 63 - 1 = 62 and the index runs from 0 to 61.
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name + QLatin1String(suffix);
}

void removeStaleParts(const QString& folder)
{
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-60);
    // The pattern matches the parts of every target in the folder, not just this save's. Hidden is
    // needed for targets whose name begins with a dot.
    const QFileInfoList parts = QDir(folder).entryInfoList(
        {QStringLiteral("*.??????") + QLatin1String(partSuffix)},
        QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& part : parts)
        if (part.lastModified().toUTC() < limit)
            QFile::remove(part.filePath());
}

// Writes `content` over what `file` holds, from its first byte; the reason when it failed.
std::optional<QString> overwrite(QFile& file, const QByteArray& content)
{
    QString reason;
    // ReadWrite does not truncate, so a longer old file keeps its tail until resize() cuts it: 100
    // bytes written over 300 leave 200 old ones until then.
    const bool written = file.open(QIODevice::ReadWrite) && file.write(content) == content.size()
                         && file.flush() && file.resize(content.size());
    if (written && syncToDisk(file, &reason)) {
        file.close();
        return std::nullopt;
    }
    if (reason.isEmpty())
        reason = file.errorString();
    file.close();
    return reason;
}

}  // namespace

WholeFile::WholeFile(const QString& target) : target_(resolved(target)) {}

WholeFile::~WholeFile()
{
    cancel();
}

bool WholeFile::begin()
{
    removeStaleParts(QFileInfo(target_).absolutePath());
    for (int attempt = 0; attempt < 8; ++attempt) {
        setFileName(besideTarget(target_, partSuffix));
        if (open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!exists())
            break;  // the folder refuses, not a name taken
    }
    const QString reason = errorString();
    // After eight taken names fileName() is somebody else's file. Clearing it keeps cancel(),
    // which the destructor calls too, from deleting that file.
    setFileName(QString());
    setErrorString(reason);
    return false;
}

std::optional<QString> WholeFile::commit()
{
    if (!isOpen())
        return errorString();
    std::optional<QString> failure;
    QString reason;
    // error() comes first because it still holds the failure of an earlier write whose result the
    // caller did not check.
    if (error() != QFileDevice::NoError || !flush() || error() != QFileDevice::NoError)
        failure = errorString();
    else if (commitFault())
        failure = commitFault()(target_);
    if (!failure && !syncToDisk(*this, &reason))
        failure = reason;
    if (!failure) {
        if (QFileInfo::exists(target_) && !takeAccessOf(*this, target_)) {
            failure = writeInPlace();
        } else {
            close();
            failure = replaceFile(fileName(), target_);
            // The part is now the target, so cancel() must find no name to remove. After
            // writeInPlace() the name stays, and cancel() deletes the part.
            if (!failure)
                setFileName(QString());
        }
    }
    cancel();
    return failure;
}

void WholeFile::cancel()
{
    if (isOpen())
        close();
    if (!fileName().isEmpty())
        QFile::remove(fileName());
    setFileName(QString());
}

std::optional<QString> WholeFile::writeInPlace()
{
    close();
    QFile part(fileName());
    if (!part.open(QIODevice::ReadOnly))
        return part.errorString();
    const QByteArray content = part.readAll();

    QFile original(target_);
    const QString backup = besideTarget(target_, backupSuffix);
    if (!original.copy(backup))
        return original.errorString();
    QFile file(target_);
    // overwrite() closes `file` on both of its ways out, so the same object can be opened again
    // below to put the backup back.
    const std::optional<QString> failure = overwrite(file, content);
    if (!failure) {
        QFile::remove(backup);
        return std::nullopt;
    }
    // What was there goes back; should that fail too, the copy stays as the one whole file.
    QFile saved(backup);
    if (saved.open(QIODevice::ReadOnly) && !overwrite(file, saved.readAll())) {
        saved.close();
        QFile::remove(backup);
    }
    return failure;
}

void setCommitFault(CommitFault fault)
{
    commitFault() = std::move(fault);
}

std::optional<QString> appendWhole(QIODevice& device, const QByteArray& line)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    // A file deleted while open (its folder removed, say) takes every line and keeps none.
    if (file && linkCount(*file) == 0)
        return qt_error_string(ENOENT);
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
    // With 1000 bytes before the line and 30 of its 80 written, the file is cut from 1030 back to
    // 1000.
    if (file && lineStart >= 0)
        file->resize(lineStart);
    return reason;
}

}  // namespace files
