#pragma once
// Points the per-user preferences at a temporary folder for the whole test run, so no
// test reads or writes the real user's preferences, and lets a test set stored values.
// Where the preferences are the registry (Windows), no folder can stand in for it: the
// tests run in a Wine prefix of their own, and each run starts and ends with none stored.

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
        preferences()->clear();
    }
    ~TestHome() { preferences()->clear(); }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return dir_.path(); }

    // Where the preferences are a file a test can stand a folder in the way of; the
    // registry cannot be made to refuse a write.
    static bool preferencesAreAFile()
    {
        return !preferences()->fileName().startsWith(QLatin1String("\\HKEY_"));
    }

    static std::unique_ptr<QSettings> preferences()
    {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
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
    QTemporaryDir dir_;
};
