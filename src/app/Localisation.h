#pragma once
// The user-interface language: the list of catalogues beside the program and the switch
// to one of them.
//
// Switching installs a QTranslator built from the catalogue (and Qt's own translations
// for its dialogs), hands the catalogue's messages to MessageCatalogue, and retranslates
// the static texts of every window: labels, buttons, group boxes, tabs, menus, window
// titles and tool tips. Each text's German original is remembered at the first switch,
// so switching back or to a language without a text restores the German one. Texts that
// code sets at run time (status, live values, messages) are refreshed by their owners.
// Windows that are first shown after a switch are translated when they appear.

#include "app/LanguageScan.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QTranslator;
class QWidget;

namespace lang {

class PoTranslator;

class Localisation : public QObject {
    Q_OBJECT
public:
    // `log` receives each problem found in a catalogue, with its file and line.
    explicit Localisation(std::function<void(const QString&)> log, QObject* parent = nullptr);
    ~Localisation() override;

    // Fills `list` with one item per catalogue found (caption "de - German", the flag
    // picture as its icon; no icon where neither the code's picture nor "yy" exists).
    void ScanLanguages(QComboBox& list);
    const QList<FoundCatalogue>& catalogues() const { return found_; }

    // Switches to the catalogue of `code`; without one, everything stays as it was and
    // the result is false.
    bool switchTo(const QString& code);

    // The base name the catalogues carry ("<base>.<code>.po"): the program file's name
    // without extension. Tests name a program of their own; empty restores the default.
    static void setProgramBaseName(const QString& name);
    static QString programBaseName();

    // Puts the current translation onto one window and its children.
    void retranslate(QWidget& window) const;

    // Every translatable text of a window (title, labels, buttons, group boxes, tabs,
    // actions, tool tips) is handed to `visit`, which gives the text to show.
    using TextVisitor =
        std::function<QString(QObject& object, const QByteArray& slot, const QString& current)>;
    static void visitTexts(QWidget& window, const TextVisitor& visit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(const char* context, QObject& object, const QByteArray& slot,
                 const QString& current) const;
    void removeTranslators();

    std::function<void(const QString&)> log_;
    QList<FoundCatalogue> found_;
    std::unique_ptr<PoTranslator> translator_;
    std::unique_ptr<QTranslator> qtTranslator_;
    bool active_ = false;  // a switch has happened: windows shown later are translated
};

}  // namespace lang
