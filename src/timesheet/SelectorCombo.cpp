/*
 * Emits closedUp only when hiding a popup whose list was visible.
 */
#include "SelectorCombo.h"

#include <QAbstractItemView>

void SelectorCombo::hidePopup()
{
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen)
        emit closedUp();
}
