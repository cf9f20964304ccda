/*
 * Opens a configuration file through a chain of checks that stops at the first failure and
 * otherwise hands over the parsed values, and builds the operator's texts for such failures and
 * for a differing program version from the message catalogue.
 */
#include "settings/ConfigFileMessages.h"

#include "text/MessageCatalogue.h"

namespace config {

namespace {

// A type read from a file that is no configuration file can be any text at all.
constexpr int kLongestTypeShown = 80;

}  // namespace

CheckedConfigFile readCheckedConfigFile(const QString& fileName)
{
    const FileRead read = readConfigFile(fileName);
    if (!read.content)
        return {std::nullopt, unreadableFileMessage(fileName, read.error)};
    // Tested before parsing, since blank text would parse into defaults with an empty type and get
    // the message for a file that is no configuration.
    if (read.content->trimmed().isEmpty())
        return {std::nullopt, msg::rs(msg::rsdateileer).arg(fileName)};
    ConfigFileValues values = parseConfigFile(*read.content);
    if (values.type.isEmpty())
        return {std::nullopt, msg::rs(msg::rskeinekonfiguration).arg(fileName)};
    if (values.type != QLatin1String(kConfigFileType))
        return {std::nullopt, wrongDeviceMessage(values.type)};
    return {std::move(values), QString()};
}

QString wrongDeviceMessage(const QString& type)
{
    QString shown = type;
    // A type of 81 characters is shown as its first 80 and an ellipsis; one of 80 stays whole.
    if (shown.size() > kLongestTypeShown)
        shown = shown.left(kLongestTypeShown) + QChar(0x2026);
    return msg::rs(msg::rsdevicefalsch) + shown;
}

QString unreadableFileMessage(const QString& fileName, const QString& error)
{
    return msg::rs(msg::rsdateinichtlesbar).arg(fileName, msg::systemReason(error));
}

QString versionWarning(const QString& fileVersion, const QString& programVersion)
{
    return msg::rs(msg::rsversionswarnung1) + QLatin1Char('\n') + msg::rs(msg::rsversionswarnung2)
           + QStringLiteral(": ") + fileVersion + QLatin1Char('\n')
           + msg::rs(msg::rsversionswarnung3) + QStringLiteral(": ") + programVersion
           + QLatin1Char('\n') + msg::rs(msg::rsversionswarnung4);
}

}  // namespace config
