#include "app/WindowLayout.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

void keepTabsWhole(QTabWidget& pages)
{
    pages.setUsesScrollButtons(false);
    pages.setElideMode(Qt::ElideNone);
}

void setPageShown(QTabWidget& pages, QWidget& page, const QString& title, QWidget* before,
                  bool shown)
{
    const int index = pages.indexOf(&page);
    if (shown) {
        if (index < 0)
            pages.insertTab(before ? pages.indexOf(before) : -1, &page, title);
        return;
    }
    if (index >= 0)
        pages.removeTab(index);
    // Out of the strip the page is an ordinary child of the tab widget: keep it out of sight.
    page.hide();
}

void fitAndCentre(QMainWindow& window, QSize clientSize)
{
    const int menuHeight = window.menuBar() ? window.menuBar()->sizeHint().height() : 0;
    QSize size(clientSize.width(), clientSize.height() + menuHeight);
    if (QLayout* layout = window.layout()) {
        layout->activate();
        size = size.expandedTo(layout->totalMinimumSize());
    }
    const QScreen* screen = window.screen();
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size());
    window.resize(size);
    if (screen) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

}  // namespace ui
