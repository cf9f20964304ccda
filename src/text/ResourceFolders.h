#pragma once
// Where the program finds the folders it ships beside itself ("languages", "reports"):
// next to the program file, as on Windows and in the build tree, else in the installed
// layout ../share/korvax-led/ relative to it.

#include <QString>

namespace app {

// The folder `name` as described above; the one beside the program when neither exists.
QString resourceFolder(const QString& name);

// Tests point the lookup at a folder of their own; empty restores the program's place.
void setResourceRoot(const QString& root);

}  // namespace app
