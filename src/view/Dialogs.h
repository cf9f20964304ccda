#pragma once
// What the windows ask of the operator in dialogs: a warning, a question, a file to open
// or to save. The program hands the toolkit's dialogs to its windows, as it hands them the
// device; tests hand in scripted ones (tests/ScriptedDialogs.h) that note what was shown
// and answer at once, so no test waits for a click that never comes.

#include "view/FileDialogs.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace view {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A warning with one button, over `parent`; the text is shown as plain text.
    virtual void warn(QWidget* parent, const QString& text) = 0;
    // A question with `buttons`, the first the default, the last what Escape chooses. The
    // index of the button chosen; -1 when none was.
    virtual int ask(QWidget* parent, const QString& text, const QStringList& buttons) = 0;
    // The file to open, starting in `folder`; empty when the operator cancels.
    virtual QString openPath(QWidget* parent, const QString& folder, const QString& filter) = 0;
    // The file to write, starting at `start`; empty when the operator cancels. As
    // askSavePath: `suffix` is added to a name typed without one.
    virtual QString savePath(QWidget* parent, const QString& caption, const QString& filter,
                             const QString& suffix, const QString& start,
                             Replacing replacing) = 0;
};

// The toolkit's message boxes, titled with the program's name, and the program's file
// dialogs (FileDialogs.h). One for the whole program.
Dialogs& toolkitDialogs();

}  // namespace view
