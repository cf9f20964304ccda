#pragma once
// A real full disk: a 64 KiB tmpfs mounted for the test and filled to the last byte, as a
// full drive or stick is. Only root may mount; elsewhere the test skips and says why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class FullDisk {
public:
    FullDisk()
    {
        if (!dir_.isValid())
            return;
        QProcess mount;
        mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir_.path()});
        mounted_ = mount.waitForFinished(20000) && mount.exitStatus() == QProcess::NormalExit
                   && mount.exitCode() == 0;
    }
    ~FullDisk()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {dir_.path()});
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // Takes every byte that is left, in blocks and then byte by byte.
    void fill()
    {
        QFile filler(dir_.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        for (const qsizetype size : {qsizetype(4096), qsizetype(1)}) {
            const QByteArray block(size, 'x');
            while (filler.write(block) == size) {
            }
            filler.unsetError();
        }
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
