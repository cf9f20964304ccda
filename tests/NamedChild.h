#pragma once
// A control of a window by its object name; a test without it cannot go on.

#include <QString>
#include <QWidget>

template <typename T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}
