/*
 * Turns a folder tree of translation files into an ordered list of languages to offer. Matching
 * paths are collected and sorted, then code, caption and flag are derived from each file name. The
 * catalogues are not opened here, so a damaged one is still listed, and two files with the same
 * code give two entries.
 */
#include "app/LanguageScan.h"

#include "app/LanguageNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace lang {

namespace {

QString flagFor(const QDir& folder, const QString& code)
{
    for (const QString& name : {code + QStringLiteral(".bmp"), QStringLiteral("yy.bmp")}) {
        const QFileInfo picture(folder.filePath(name));
        if (picture.isFile())
            return picture.filePath();
    }
    return {};
}

}  // namespace

QList<FoundCatalogue> scanLanguages(const QString& languagesFolder, const QString& baseName)
{
    const QDir folder(languagesFolder);
    // Collected in full before sorting, since the iterator promises no order.
    QStringList paths;
    QDirIterator it(languagesFolder, {baseName + QStringLiteral(".*.po")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // Files of a folder come before those of its subfolders; within one folder, by name.
    std::sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        // Fewer slashes sort first: "prog.en.po" (0) precedes "de/prog.de.po" (1).
        const QString ra = folder.relativeFilePath(a), rb = folder.relativeFilePath(b);
        const auto depthA = ra.count(QLatin1Char('/')), depthB = rb.count(QLatin1Char('/'));
        return depthA != depthB ? depthA < depthB : ra < rb;
    });

    QList<FoundCatalogue> found;
    for (const QString& path : std::as_const(paths)) {
        const QString name = QFileInfo(path).fileName();
        // With base "prog" the code starts at 4 + 1 = 5, so "prog.de.po" gives "de".
        const QString code = name.mid(baseName.size() + 1, 2);
        if (code.isEmpty())
            continue;
        found.append(FoundCatalogue{code, code + QStringLiteral(" - ") + LanguageName(code), path,
                                    flagFor(folder, code)});
    }
    return found;
}

}  // namespace lang
