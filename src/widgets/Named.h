#pragma once

#include <QString>

// Gives a new control the object name that tests and the style sheet find it by.
template <typename Widget>
Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}
