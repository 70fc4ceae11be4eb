/*
 * Makes a named, text-only tool button at least 90 pixels wide whose clicks pass the handler to
 * runAction.
 */
#include "SpeedButton.h"

#include "ActionRunner.h"

#include <QToolButton>

QToolButton *makeSpeedButton(QWidget *parent, const QString &name, const QString &caption,
                             std::function<void()> handler)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(90);
    // The handler is moved into the lambda, and with parent as the context the connection ends
    // when the parent is destroyed.
    QObject::connect(button, &QToolButton::clicked, parent, [handler = std::move(handler)] { runAction(handler); });
    return button;
}
