/*
 * Appends the extension without replacing one already there, so "messung.txt" with ".csv" becomes
 * "messung.txt.csv".
 */
#include "files/FileNames.h"

#include <QFileInfo>

namespace files {

QString withExtension(const QString& fileName, const QString& extension)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    if (point >= 0 && name.mid(point) == extension)
        return fileName;
    return fileName + extension;
}

}  // namespace files
