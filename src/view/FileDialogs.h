#pragma once
// The file dialogs every "open" and "save as" of the program asks with. Where Qt draws
// the dialog itself (no native one), it opens large enough for its detail columns,
// within the screen, and keeps each column as wide as its contents while the name
// takes what is left. A save dialog adds `suffix` ("csv") to a name typed without one,
// so its question about replacing a file is about the file that is written.

#include <QString>

class QWidget;

namespace view {

enum class Replacing {
    Ask,        // an existing file is replaced: the dialog asks first
    DontAsk,    // an existing file is updated or appended to
};

// The chosen file; empty when the operator cancelled.
QString askOpenPath(QWidget* parent, const QString& folder, const QString& filter);

// The chosen path; empty when the operator cancelled. `start` is the file or folder the
// dialog starts at.
QString askSavePath(QWidget* parent, const QString& caption, const QString& filter,
                    const QString& suffix, const QString& start = {},
                    Replacing replacing = Replacing::Ask);

}  // namespace view
