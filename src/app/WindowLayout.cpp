#include "app/WindowLayout.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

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

namespace {

// What the window's frame adds to its size: known once it is shown, estimated before.
QSize frameExtent(const QWidget& window)
{
    const QSize known = window.frameGeometry().size() - window.geometry().size();
    if (window.isVisible() && (known.width() > 0 || known.height() > 0))
        return known;
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QSize(2 * border, title + 2 * border);
}

}  // namespace

QSize settledMinimumSize(QWidget& window)
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLayout* layout = window.layout();
    if (!layout)
        return window.minimumSizeHint();
    layout->activate();
    return layout->totalMinimumSize();
}

void fitAndCentre(QMainWindow& window, QSize clientSize)
{
    const int menuHeight = window.menuBar() ? window.menuBar()->sizeHint().height() : 0;
    QSize size(clientSize.width(), clientSize.height() + menuHeight);
    size = size.expandedTo(settledMinimumSize(window));
    const QScreen* screen = window.screen();
    const QSize frame = frameExtent(window);
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() - frame);
    window.resize(size);
    if (screen) {
        QRect outer(QPoint(), window.size() + frame);
        outer.moveCenter(screen->availableGeometry().center());
        // Where even the smallest window is larger than the screen, its top left stays on it.
        const QPoint corner = screen->availableGeometry().topLeft();
        outer.moveTopLeft(
            QPoint(std::max(outer.left(), corner.x()), std::max(outer.top(), corner.y())));
        window.move(outer.topLeft());
    }
}

VerticalScrollArea::VerticalScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    for (QWidget* control : content->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(control) && !qobject_cast<QComboBox*>(control))
            continue;
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }
    // An active layout passes every change of what it holds on as a request (eventFilter).
    if (content->layout())
        content->layout()->activate();
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    const QSize least = QScrollArea::minimumSizeHint();
    if (!widget())
        return least;
    const int bar = verticalScrollBar()->sizeHint().width();
    return QSize(widget()->minimumSizeHint().expandedTo(widget()->minimumSize()).width() + bar,
                 least.height());
}

QSize VerticalScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(minimumSizeHint());
}

bool VerticalScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The area's own scroll bars pass here too; only the controls it holds are turned away.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()
        && widget()->isAncestorOf(static_cast<QWidget*>(watched))
        && !static_cast<QWidget*>(watched)->hasFocus()) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    // What it holds needs another width: so does the area. A hidden widget leaves its
    // layout inactive, and an inactive layout asks nothing for the next change: activate it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        if (!widget()->isVisible() && widget()->layout())
            widget()->layout()->activate();
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace ui
