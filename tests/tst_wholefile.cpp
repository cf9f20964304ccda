// Files replaced whole or not at all: the part written beside the target and its name,
// parts a killed program left, failures that leave the target as it was, saves through a
// link, and a file shared in a group folder that stays shared when a colleague saves it.

#include "ConfigFileHelpers.h"
#include "FullDisk.h"
#include "files/WholeWrites.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "OtherUser.h"

#include <sys/stat.h>
#endif

using namespace configfiletest;

namespace {

std::optional<QString> save(const QString& path, const QByteArray& content)
{
    files::WholeFile file(path);
    if (!file.begin())
        return file.errorString();
    file.write(content);
    return file.commit();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void age(const QString& path, int seconds)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                             QFileDevice::FileModificationTime));
}

}  // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::setCommitFault({}); }

    // While the save runs, the target holds the old text and the new one is in a part
    // whose name says whose it is; afterwards only the target is there.
    void theNewTextWaitsInANamedPart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("anlage.zev"));
        writeFile(path, "alt");
        {
            files::WholeFile file(path);
            QVERIFY(file.begin());
            QVERIFY(file.write("neu") == 3);
            QVERIFY(file.flush());
            QVERIFY2(QRegularExpression(QStringLiteral("^anlage\\.zev\\.[A-Za-z0-9]{6}\\.korvax-part$"))
                         .match(QFileInfo(file.fileName()).fileName()).hasMatch(),
                     qPrintable(file.fileName()));
            QCOMPARE(filesIn(dir.path()).size(), 2);
            QCOMPARE(fileContent(path), QByteArray("alt"));
            QCOMPARE(file.commit(), std::nullopt);
        }
        QCOMPARE(fileContent(path), QByteArray("neu"));
        QCOMPARE(filesIn(dir.path()), QStringList{"anlage.zev"});
    }

    // Only parts of our own pattern that are over a minute old go; a younger one may be a
    // save that is still running, and the copies of a save in place are never removed.
    void partsLeftByAKilledSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("part, two minutes") << "anlage.zev.Ab3xY9.korvax-part" << 120 << true;
        QTest::newRow("part of another file") << "alt.zev.Ab3xY9.korvax-part" << 120 << true;
        QTest::newRow("part, just now") << "anlage.zev.Ab3xY9.korvax-part" << 5 << false;
        QTest::newRow("another pattern") << "anlage.zev.Ab3xY9" << 120 << false;
        QTest::newRow("operator's file") << "notizen.korvax-part" << 120 << false;
        QTest::newRow("copy of a save in place") << "anlage.zev.Ab3xY9.korvax-backup" << 120 << false;
    }

    void partsLeftByAKilledSave()
    {
        QFETCH(QString, name);
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        writeFile(dir.filePath(name), "übrig");
        age(dir.filePath(name), ageSeconds);

        QCOMPARE(save(dir.filePath(QStringLiteral("anlage.zev")), "neu"), std::nullopt);
        QCOMPARE(QFileInfo::exists(dir.filePath(name)), !removed);
        QCOMPARE(fileContent(dir.filePath(QStringLiteral("anlage.zev"))), QByteArray("neu"));
    }

    // The write that ends the save fails (a full disk): the reason is given, the target
    // holds what it held and no part is left.
    void aFailedCommitKeepsTheTarget()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("anlage.zev"));
        writeFile(path, "alt");
        files::setCommitFault([](const QString&) { return QStringLiteral("No space left on device"); });
        QCOMPARE(save(path, "neu"), QStringLiteral("No space left on device"));
        QCOMPARE(fileContent(path), QByteArray("alt"));
        QCOMPARE(filesIn(dir.path()), QStringList{"anlage.zev"});
    }

    void aFolderThatIsAFileRefusesTheSave()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("ablage")), "kein Ordner");
        const std::optional<QString> error = save(dir.filePath(QStringLiteral("ablage/anlage.zev")), "neu");
        QVERIFY(error);
        QVERIFY(!error->isEmpty());
        QCOMPARE(fileContent(dir.filePath(QStringLiteral("ablage"))), QByteArray("kein Ordner"));
    }

    void aRealFullDiskKeepsTheTarget()
    {
        FullDisk disk;
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root");
        const QString path = disk.filePath(QStringLiteral("anlage.zev"));
        QCOMPARE(save(path, "alt"), std::nullopt);
        disk.fill();
        const std::optional<QString> error = save(path, QByteArray(20000, 'n'));
        QVERIFY(error);
        QVERIFY2(error->contains(QStringLiteral("space"), Qt::CaseInsensitive), qPrintable(*error));
        QCOMPARE(fileContent(path), QByteArray("alt"));
        QCOMPARE(disk.files(), (QStringList{"anlage.zev", "filler"}));
    }

#ifdef Q_OS_UNIX
    // A save through a link replaces the file it links to; the link stays a link.
    void aLinkStaysALink()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("anlage.zev"));
        const QString link = dir.filePath(QStringLiteral("verknuepfung.zev"));
        writeFile(real, "alt");
        QVERIFY(QFile::link(real, link));
        QCOMPARE(save(link, "neu"), std::nullopt);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileContent(real), QByteArray("neu"));
    }

    void thePermissionBitsStay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("anlage.zev"));
        writeFile(path, "alt");
        QVERIFY(::chmod(qPrintable(path), 0640) == 0);
        QCOMPARE(save(path, "neu"), std::nullopt);
        struct stat status {};
        QVERIFY(::stat(qPrintable(path), &status) == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
    }

    // owner:lab 0664 in a group folder, saved by a colleague of the group: the file is the
    // lab's still and its owner can go on writing it. A user outside the group who may
    // write the file and the folder (0666, 0777) cannot give a new file the lab's group:
    // the file is written in place and stays the owner's.
    void aSharedFileStaysShared_data()
    {
        QTest::addColumn<QString>("saver");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("owner");
        QTest::newRow("colleague of the group")
            << "korvax-colleague" << 0664 << 02775 << "korvax-colleague";
        QTest::newRow("colleague, folder without set-group bit")
            << "korvax-colleague" << 0664 << 0775 << "korvax-colleague";
        QTest::newRow("outsider, in place") << "korvax-outsider" << 0666 << 0777 << "korvax-owner";
    }

    void aSharedFileStaysShared()
    {
        QFETCH(QString, saver);
        QFETCH(int, mode);
        QFETCH(int, folderMode);
        QFETCH(QString, owner);
        TestUsers users(QStringLiteral("korvax-lab"), {"korvax-owner", "korvax-colleague"},
                        {"korvax-outsider"});
        if (!users.ready())
            QSKIP("making users needs root and useradd");
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("labor"));
        const QString path = folder + QStringLiteral("/anlage.zev");
        QVERIFY(QDir().mkpath(folder));
        const gid_t lab = TestUsers::gid(QStringLiteral("korvax-lab"));
        QVERIFY(::chmod(qPrintable(base.path()), 0755) == 0);
        QVERIFY(::chown(qPrintable(folder), 0, lab) == 0);
        QVERIFY(::chmod(qPrintable(folder), mode_t(folderMode)) == 0);
        writeFile(path, "alt");
        QVERIFY(::chown(qPrintable(path), TestUsers::uid(QStringLiteral("korvax-owner")), lab) == 0);
        QVERIFY(::chmod(qPrintable(path), mode_t(mode)) == 0);

        {
            ActingAs colleague(saver);
            QVERIFY(colleague.ok());
            QCOMPARE(save(path, "neu"), std::nullopt);
        }
        struct stat status {};
        QVERIFY(::stat(qPrintable(path), &status) == 0);
        QCOMPARE(status.st_gid, lab);
        QCOMPARE(status.st_mode & 07777, mode_t(mode));
        QCOMPARE(status.st_uid, TestUsers::uid(owner));
        QCOMPARE(fileContent(path), QByteArray("neu"));
        QCOMPARE(filesIn(folder), QStringList{"anlage.zev"});
        {
            ActingAs fileOwner(QStringLiteral("korvax-owner"));
            QVERIFY(fileOwner.ok());
            QFile again(path);
            QVERIFY2(again.open(QIODevice::WriteOnly | QIODevice::Append), qPrintable(again.errorString()));
        }
    }
#endif
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
