#include "app/FocusExitWatcher.h"

#include <QApplication>
#include <QWidget>

namespace ui {

FocusExitWatcher::FocusExitWatcher(QWidget* area, std::function<void()> onExit)
    : QObject(area), area_(area), onExit_(std::move(onExit))
{
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void FocusExitWatcher::focusChanged(QWidget* now)
{
    // Focus that goes to another window, or nowhere, comes back to where it was; only a
    // control of the area's own window decides whether the focus is still inside.
    if (!area_ || !now || now->window() != area_->window())
        return;
    const bool wasInside = focusInside_;
    focusInside_ = inside(now);
    if (wasInside && !focusInside_ && onExit_)
        onExit_();
}

bool FocusExitWatcher::inside(const QWidget* widget) const
{
    return widget == area_ || area_->isAncestorOf(widget);
}

}  // namespace ui
