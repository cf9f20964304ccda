#pragma once
// Layout rules of the main window that hold whatever the platform's fonts are: every
// visible tab is one click away and shown whole, and the window is as wide as its
// controls need, never narrower than its own width, and centred on its screen. Where the
// screen is too low for the window (a small screen, a large scale), the settings scroll.

#include <QScrollArea>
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

// The smallest size the window's layout allows now, changes still waiting to be passed on
// (some widgets pass a new size on through a posted request) taken into account.
QSize settledMinimumSize(QWidget& window);

// Sizes the window to `clientSize` below its menu bar, wider when its controls need more,
// within the available area of its screen (its frame included), and centres it there.
void fitAndCentre(QMainWindow& window, QSize clientSize);

// A scroll area that scrolls only up and down: it is as wide as what it holds needs (room
// for its scroll bar included), and as low as the window wants.
class VerticalScrollArea : public QScrollArea {
public:
    // Holds `content` from now on. The wheel scrolls the area: over a spin box or a list
    // of `content` it changes the value only while that control has the focus, so
    // scrolling past a setting never changes it.
    VerticalScrollArea(QWidget* content, QWidget* parent);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
