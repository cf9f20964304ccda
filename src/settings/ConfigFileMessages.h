#pragma once
// What the checks of opening a configuration file tell the operator, in the language in
// force: the window shows these in message boxes, the command-line tool on standard error.

#include "settings/ConfigFile.h"

#include <QString>

#include <optional>

namespace config {

// A configuration file of another device: "Nicht unterstütztes Gerät " and the type read,
// cut short when it is long, as any text can stand there.
QString wrongDeviceMessage(const QString& type);

// A file that cannot be read at all (missing, a folder, too large): the file and why.
QString unreadableFileMessage(const QString& fileName, const QString& error);

// A configuration file read with the checks of "Öffnen": its values, or why it is refused
// (it cannot be read, it is empty, it is no configuration file, as it names no device
// type, or it belongs to another device). A file of another program version passes;
// versionWarning() says so.
struct CheckedConfigFile {
    std::optional<ConfigFileValues> values;
    QString refusal;
};
CheckedConfigFile readCheckedConfigFile(const QString& fileName);

// A file of another program version: four lines, loading goes on.
QString versionWarning(const QString& fileVersion, const QString& programVersion);

}  // namespace config
