#pragma once
// The file dialog every "save as" of the program asks with: `suffix` ("csv") is added to
// a name typed without one, so the dialog's question about replacing a file is about the
// file that is written.

#include <QString>

class QWidget;

namespace view {

// The chosen path; empty when the operator cancelled.
QString askSavePath(QWidget* parent, const QString& caption, const QString& filter,
                    const QString& suffix);

}  // namespace view
