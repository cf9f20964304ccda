#pragma once
// A folder for a recording or trace that the test removes while the files in it are open,
// as a stick pulled or a folder deleted by hand would.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class VanishingFolder {
public:
    VanishingFolder() : path_(base_.filePath(QStringLiteral("D"))) { made_ = QDir().mkpath(path_); }

    bool made() const { return made_; }
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    const QString& path() const { return path_; }
    bool remove() { return QDir(path_).removeRecursively(); }

private:
    QTemporaryDir base_;
    QString path_;
    bool made_ = false;
};
