#pragma once
// Points the per-user preferences at a temporary folder for the whole test run, so no
// test reads or writes the real user's preferences, and lets a test set stored values.
// Where the native preferences are the registry (Windows), which one user's tests would
// share while they run side by side, the test keeps them in a file of the same keys
// instead (QSettings' default format, which the program's preferences use).

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class TestHome {
public:
    TestHome()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        if (!isAFile(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                               QStringLiteral("ZEV"), QStringLiteral("KORVAX-LED"))))
            QSettings::setDefaultFormat(QSettings::IniFormat);
        preferences()->clear();
    }
    ~TestHome() { preferences()->clear(); }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return dir_.path(); }

    // Where the preferences are a file a test can stand a folder in the way of; the
    // registry cannot be made to refuse a write.
    static bool preferencesAreAFile() { return isAFile(*preferences()); }

    // The program's preferences, as it opens them.
    static std::unique_ptr<QSettings> preferences()
    {
        return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                           QStringLiteral("ZEV"), QStringLiteral("KORVAX-LED"));
    }

    // Stores a value as the program would find it at start; an invalid QVariant removes it.
    static void store(const QString& name, const QVariant& value)
    {
        const auto settings = preferences();
        if (value.isValid())
            settings->setValue(name, value);
        else
            settings->remove(name);
    }

private:
    static bool isAFile(const QSettings& settings)
    {
        return !settings.fileName().startsWith(QLatin1String("\\HKEY_"));
    }

    QTemporaryDir dir_;
};
