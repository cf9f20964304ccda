#pragma once
// Reports when the keyboard focus leaves an area of a window (a widget and everything in
// it) for another control of the same window. Moving to another window and back does not
// count as leaving, and neither does moving about inside the area.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace ui {

class FocusExitWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `area` for as long as it lives; `onExit` runs on every exit.
    FocusExitWatcher(QWidget* area, std::function<void()> onExit);

private:
    void focusChanged(QWidget* now);
    bool inside(const QWidget* widget) const;

    QPointer<QWidget> area_;
    std::function<void()> onExit_;
    bool focusInside_ = false;
};

}  // namespace ui
