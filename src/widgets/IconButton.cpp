/*
 * Builds a 24-pixel icon-only tool button owned by the parent, whose tooltip is also its
 * accessible name.
 */
#include "IconButton.h"

#include <QToolButton>

QToolButton *iconButton(const QString &name, const QString &iconResource, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(iconResource));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}
