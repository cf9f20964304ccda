#pragma once
// What files do differently on Linux and on Windows, for the whole-file writes and the
// recordings: FileSystemPosix.cpp and FileSystemWindows.cpp, one of them built.

#include <QFileDevice>
#include <QString>

#include <optional>

namespace files {

// Puts the closed file `from` in the place of `to` in one step; the reason when it failed.
std::optional<QString> replaceFile(const QString& from, const QString& to);

// Hands what `file` holds on to the disk itself; false with the reason in `reason`.
bool syncToDisk(QFileDevice& file, QString* reason);

// Gives the open file `fresh` the permission bits and the group of `original` (and its
// owner too when the program runs as the administrator); false when the group could not be
// kept. Where files carry no such bits, the new file takes what its folder gives it.
bool takeAccessOf(QFileDevice& fresh, const QString& original);

// The common failures a message names in the program's own words.
enum class CommonFailure { NoSpace, AccessDenied, NotFound, IsFolder };

// Which of the common failures the system means by `systemText` (as Qt's errorString() or
// qt_error_string() give it), if any.
std::optional<CommonFailure> commonFailure(const QString& systemText);
// What the system says for `failure` (its first code of that kind).
QString systemText(CommonFailure failure);

// How many names the open `file` has; 0 once it was deleted while open, nothing where the
// system does not say (an open file cannot be deleted there).
std::optional<qint64> linkCount(const QFileDevice& file);

}  // namespace files
