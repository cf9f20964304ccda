/*
 * Turns the argument list into a StartArguments value in one pass, never stopping at an argument
 * it does not know. Options set their fields, everything else is collected in order, and at the
 * end the last plain argument is taken out again if it names a configuration file. The help text
 * is built separately, so an option added to the parsing has to be added there as well.
 */
#include "app/StartArguments.h"

#include "text/MessageCatalogue.h"

#include <QCommandLineParser>

namespace app {

namespace {

const QString kScreenshot = QStringLiteral("--screenshot");
const QString kTrace = QStringLiteral("--trace");

// Compares without regard to case, so PLANT.ZEV counts too.
bool namesConfigFile(const QString& path)
{
    return path.endsWith(QLatin1String(".zev"), Qt::CaseInsensitive);
}

// `--name VALUE` or `--name=VALUE` at `i` into `value` (`i` then at the last argument
// taken); false when the argument is another one. A file name is never empty: "--name="
// would otherwise quietly do nothing.
bool takesValue(const QStringList& arguments, qsizetype& i, const QString& name, QString& value,
                QString& usageError)
{
    const QString& argument = arguments.at(i);
    if (argument == name) {
        // The next argument is taken whatever it looks like: after "--trace", even "--simulate"
        // becomes the file name.
        if (i + 1 < arguments.size())
            value = arguments.at(++i);
    } else if (argument.startsWith(name + QLatin1Char('='))) {
        // The 1 skips the equals sign: for "--trace=log.txt" the name has 7 characters, so the
        // value starts at 8.
        value = argument.mid(name.size() + 1);
    } else {
        return false;
    }
    if (value.isEmpty())
        usageError = QStringLiteral("Missing value after '%1'.").arg(name);
    // True even when the value is missing, because the argument was recognised and must not also
    // land among the unknown ones.
    return true;
}

}  // namespace

StartArguments parseStartArguments(const QStringList& arguments)
{
    StartArguments result;
    // Plain arguments as their place in `unknown`, so the last one can be taken back out.
    int lastPlain = -1;
    bool optionsEnded = false;
    // Starts at 1 because the first element is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A single "-" is a plain argument, and after "--" everything is, even with a leading
        // dash.
        const bool isOption = !optionsEnded && argument.size() > 1
                              && argument.startsWith(QLatin1Char('-'));
        if (!isOption) {
            // The index stays valid while parsing goes on, since unknown only grows at its end.
            lastPlain = int(result.unknown.size());
            result.unknown << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            result.help = true;
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            result.version = true;
        } else if (argument == QLatin1String("--simulate")) {
            result.simulate = true;
        } else if (argument == QLatin1String("--resource-folders")) {
            // A call that does not match leaves i and its value alone, so the second call sees the
            // same argument.
            result.resourceFolders = true;
        } else if (takesValue(arguments, i, kScreenshot, result.screenshot, result.usageError)
                   || takesValue(arguments, i, kTrace, result.trace, result.usageError)) {
            continue;
        } else {
            result.unknown << argument;
        }
    }
    // For "a.zev -x b.zev" the last plain index is 2: b.zev becomes the configuration file, and
    // a.zev and -x stay unknown. If the last plain argument has another ending, an earlier .zev
    // file stays unknown too.
    if (lastPlain >= 0 && namesConfigFile(result.unknown.at(lastPlain)))
        result.configFile = result.unknown.takeAt(lastPlain);
    return result;
}

// Uses QCommandLineParser only to lay out the text; it never parses the arguments.
QString startArgumentsHelp()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configuration and live view of the KORVAX-LED conductivity transmitter."));
    parser.addOptions({
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help and exits.")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         QStringLiteral("Shows the program version and exits.")},
        {QStringLiteral("simulate"),
         QStringLiteral("Runs against a simulated transmitter instead of a USB device.")},
        {QStringLiteral("screenshot"),
         QStringLiteral("Lets the program settle, saves a PNG picture of the main window to "
                        "<file> and exits."),
         QStringLiteral("file")},
        {QStringLiteral("trace"),
         QStringLiteral("Appends every report written to and received from the transmitter "
                        "to <file>, one line each (a trace for support)."),
         QStringLiteral("file")},
        {QStringLiteral("resource-folders"),
         QStringLiteral("Prints where the language catalogues and report templates are found "
                        "and exits.")},
    });
    parser.addPositionalArgument(QStringLiteral("file.zev"),
                                 QStringLiteral("A configuration file to open after start."),
                                 QStringLiteral("[file.zev]"));
    // Without an application object Qt cannot know the program's name.
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("korvax-led"));
    return text + QStringLiteral(
                      "\nQt's standard options (-style, -reverse, ...) are accepted; any other "
                      "argument is named and ignored.\n");
}

QString unknownArgumentLine(const QString& argument)
{
    return msg::rs(msg::rsunbekanntesargument) + argument;
}

}  // namespace app
