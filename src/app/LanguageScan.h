#pragma once
// Finds the translation catalogues beside the program: "<base>.<code>.po" files in the
// folder "languages" and all its subfolders, each with the flag picture of its code.

#include <QList>
#include <QString>

namespace lang {

struct FoundCatalogue {
    QString code;       // the two characters after "<base>." (fewer where the name ends)
    QString caption;    // "de - German"
    QString catalogue;  // path of the catalogue
    QString flag;       // "<code>.bmp", else "yy.bmp", of the top folder; empty if neither is there
};

// The catalogues of the program whose file name without extension is `baseName`, in a
// stable order: the top folder's names sorted, then each subfolder's, by path. A stable
// order matters because the chosen language is remembered by its position in this list.
QList<FoundCatalogue> scanLanguages(const QString& languagesFolder, const QString& baseName);

}  // namespace lang
