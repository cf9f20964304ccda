#pragma once
// Files for the configuration-file tests: reading and writing them whole, the fixtures,
// and the names whose extension the save rule decides.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace configfiletest {

inline QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file of tests/fixtures.
inline QByteArray fixture(const char* name)
{
    const QString path = QStringLiteral(KORVAX_FIXTURES "/") + QLatin1String(name);
    if (!QFile::exists(path))
        qFatal("missing fixture %s", name);
    return fileContent(path);
}

// Rows "given" -> "saved": the name the operator gives and the file that is written.
inline void addExtensionRows()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("saved");
    QTest::newRow("none") << "anlage" << "anlage.zev";
    QTest::newRow("other") << "anlage.txt" << "anlage.txt.zev";
    QTest::newRow("other case") << "anlage.ZEV" << "anlage.ZEV.zev";
    QTest::newRow("already") << "anlage.zev" << "anlage.zev";
}

}  // namespace configfiletest
