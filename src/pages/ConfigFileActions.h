#pragma once
// The menu "Datei" at work: "Speichern", "Speichern unter" and "Öffnen", and a ".zev"
// file opened from outside the menu (dropped onto the window, named at start). The main
// window's slots call these; this class holds what happens in between: the dialogs, the
// checks, the messages, CurrentConfigFile with panel 1 of the status bar, the change mark
// in panel 0 and the enabled state of "Speichern".
//
// A file is never half-written: the delay fields are checked before anything is written,
// and the file is replaced in one step. A refused file never becomes the current file, so
// "Speichern" cannot write these settings over another device's file.

#include <QString>

#include "settings/ConfigFile.h"

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMimeData;
class QWidget;

namespace view {
class Dialogs;
}

namespace config {

class SettingsModel;

class ConfigFileActions {
public:
    // What the commands reach in the main window.
    struct Window {
        QWidget* dialogParent = nullptr;
        view::Dialogs* dialogs = nullptr;
        SettingsModel* settings = nullptr;
        QString* currentConfigFile = nullptr;  // CurrentConfigFile
        QAction* speichern = nullptr;          // "Speichern"
        QLabel* changeMark = nullptr;          // panel 0
        QLabel* fileNamePanel = nullptr;       // panel 1
        std::function<void(const QString& text)> message;  // a message box
        // Before other settings replace changed ones: true when that may happen (they
        // were saved or may be discarded); empty lets it happen.
        std::function<bool()> settleUnsaved;
        // The current file or the change mark changed.
        std::function<void()> changed;
    };

    explicit ConfigFileActions(Window window);

    // "Speichern": saves to the current file; nothing when there is none.
    void save();
    // "Speichern unter": asks for a name, then saves.
    void saveUnder();
    // Saves to the current file, or asks for a name when there is none. False when nothing
    // was saved (cancelled, or refused and said).
    bool saveOrAsk();
    // The settings were changed since they were opened, read or saved.
    bool hasUnsavedChanges() const;
    // Saves to `fileName` (".zev" appended unless it ends so). False when nothing was
    // saved; the operator has been told why.
    bool saveAs(const QString& fileName);

    // "Öffnen": settles changed settings, asks for a file, then opens it.
    void openUnder();
    // Opens `path` with every check of "Öffnen". False when the file was refused.
    bool open(const QString& path);

    // "Mit Datei vergleichen…": asks for a file and reads it with every check of "Öffnen",
    // loading nothing. Empty when the operator cancels or the file was refused (and said so).
    // `chosen` receives the file's whole name.
    std::optional<ConfigFileValues> chooseForComparison(QString* chosen = nullptr) const;

    // The settings now come from the device: no current file, nothing for "Speichern".
    void forgetCurrent();

    // Makes a ".zev" file dropped anywhere on `window` open as "Öffnen" would (changed
    // settings settled first), also over
    // the text fields that would otherwise take the file's name as text.
    void openDroppedFilesOn(QWidget* window);

    // The first ".zev" file among dropped data; empty when there is none.
    static QString droppedConfigFile(const QMimeData* data);

private:
    enum class Dialog { Open, Save };
    // Runs a file dialog and returns the chosen name, empty when the operator cancels.
    QString runDialog(Dialog dialog) const;
    std::optional<ConfigFileValues> readChecked(const QString& fileName) const;
    void makeCurrent(const QString& fileName);
    void markSaved();
    bool settled() const;
    QString invalidDelayMessage(const QString& field) const;

    Window w_;
};

}  // namespace config
