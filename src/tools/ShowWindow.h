#pragma once
// The secondary windows are shown non-modally; showing one that is already open must
// also bring it in front of the main window, which QWidget::show() alone does not do.

#include <QWidget>

namespace tools {

inline void showWindow(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace tools
