#pragma once
// Layout rules of the main window that hold whatever the platform's fonts are: every
// visible tab is one click away and shown whole, and the window is as wide as its
// controls need, never narrower than its own width, and centred on its screen.

#include <QSize>

class QMainWindow;
class QString;
class QTabWidget;
class QWidget;

namespace ui {

// The strip never scrolls and never shortens a title; the tab widget asks for the width
// of all its tabs instead.
void keepTabsWhole(QTabWidget& pages);

// A page whose tab is hidden is not in the strip at all: a hidden tab left in the strip
// still counts when the strip scrolls. `shown` inserts `page` before `before` (at the end
// when `before` is not in the strip), otherwise takes it out; the page stays with its
// parent either way.
void setPageShown(QTabWidget& pages, QWidget& page, const QString& title, QWidget* before,
                  bool shown);

// Sizes the window to `clientSize` below its menu bar, wider when its controls need more,
// and centres it on its screen.
void fitAndCentre(QMainWindow& window, QSize clientSize);

}  // namespace ui
