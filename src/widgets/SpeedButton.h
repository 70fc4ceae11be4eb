#pragma once

#include <QString>

#include <functional>

class QToolButton;
class QWidget;

// A screen's text button whose click runs the handler through the action runner.
QToolButton *makeSpeedButton(QWidget *parent, const QString &name, const QString &caption,
                             std::function<void()> handler);
