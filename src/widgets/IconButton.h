#pragma once

#include <QString>

class QToolButton;
class QWidget;

// A button showing only an icon; its tooltip, also read out by screen readers, names what it does.
QToolButton *iconButton(const QString &name, const QString &iconResource, const QString &tip, QWidget *parent);
