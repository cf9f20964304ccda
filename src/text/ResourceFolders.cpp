/*
 * Resolves a resource folder by name on each call: a root set through setResourceRoot wins without
 * a check that the folder exists, otherwise the two program locations are tried.
 */
#include "text/ResourceFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

QString& overrideRoot()
{
    static QString root;
    return root;
}

}  // namespace

QString resourceFolder(const QString& name)
{
    if (!overrideRoot().isEmpty())
        return QDir(overrideRoot()).filePath(name);
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    if (QFileInfo(beside).isDir())
        return beside;
    // A program in /opt/k/bin asked for "reports" gives /opt/k/share/korvax-led/reports once
    // cleanPath has resolved the "..".
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral("../share/korvax-led/") + name));
    return QFileInfo(installed).isDir() ? installed : beside;
}

void setResourceRoot(const QString& root)
{
    overrideRoot() = root;
}

}  // namespace app
