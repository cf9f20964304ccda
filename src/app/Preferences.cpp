/*
 * Loads two per-user integers at start and writes one back later, each call through its own
 * short-lived settings object, so calls share no state. A failed write is reported by the name of
 * the storage place, for the caller to show.
 */
#include "app/Preferences.h"

#include <QSettings>

#include <memory>

namespace prefs {

namespace {

// In QSettings' default format: the native one (on Windows the registry key
// HKEY_CURRENT_USER\Software\ZEV\KORVAX-LED) unless the process chose another.
std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       QStringLiteral("ZEV"), QStringLiteral("KORVAX-LED"));
}

int readInteger(const QSettings& settings, const QString& name)
{
    const QVariant value = settings.value(name);
    // ok turns false for a missing or non-numeric value: "abc" reads as 0, while "4242" stored as
    // text still reads as 4242.
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

}  // namespace

StoredPreferences read()
{
    const auto settings = open();
    StoredPreferences stored;
    stored.languageIndex = readInteger(*settings, QStringLiteral("lang"));
    stored.internValue = readInteger(*settings, QStringLiteral("intern"));
    return stored;
}

bool writeLanguageIndex(int languageIndex, QString* error)
{
    const auto settings = open();
    if (!settings->isWritable()) {
        *error = settings->fileName();
        return false;
    }
    settings->setValue(QStringLiteral("lang"), languageIndex);
    // setValue() alone may leave the value in memory; sync() writes it out now, so that status()
    // can report a failure.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        *error = settings->fileName();
        return false;
    }
    return true;
}

}  // namespace prefs
