#pragma once
// The program's own start arguments, read after Qt has taken its standard options
// (-style, -reverse, -platform, ...). A start never fails over an argument: a shortcut or
// a file association may pass anything, and a windowed program that exits at once simply
// never appears. Arguments the program does not know are collected so the window can name
// them; a trailing path that names a ".zev" file is kept as the configuration to open.

#include <QString>
#include <QStringList>

namespace app {

struct StartArguments {
    bool help = false;        // -h, --help
    bool version = false;     // -v, --version
    bool simulate = false;    // --simulate
    bool resourceFolders = false;  // --resource-folders
    QString screenshot;       // --screenshot FILE or --screenshot=FILE
    QString trace;            // --trace FILE or --trace=FILE: the communication trace
    QString configFile;       // the last plain (not option) argument, when it names a ".zev" file
    QStringList unknown;      // every other argument, as given, in order
    QString usageError;       // a known option used wrongly (a missing value); empty if none

    bool operator==(const StartArguments&) const = default;
};

// `arguments` as QCoreApplication::arguments() gives them: the program first.
StartArguments parseStartArguments(const QStringList& arguments);

// The usage text of --help.
QString startArgumentsHelp();

// The one line that names an argument the program ignores.
QString unknownArgumentLine(const QString& argument);

}  // namespace app
