#pragma once
// Every control carries its documented name as object name, so tests and translations
// find it; these make that a one-liner where the control is created.

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace ui {

template <typename Object>
Object* named(Object* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

inline QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

// A control that comes and goes keeps its place in the layout, so nothing beside it moves.
inline void keepPlaceWhenHidden(QWidget* control)
{
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
}

}  // namespace ui
