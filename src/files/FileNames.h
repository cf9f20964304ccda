#pragma once
// The extension a file dialog's answer gets: "messung" is saved as "messung.csv".

#include <QString>

namespace files {

// `fileName` with `extension` (".csv") appended unless its extension (from the last point
// of the last path component on) is exactly that, case included.
QString withExtension(const QString& fileName, const QString& extension);

}  // namespace files
