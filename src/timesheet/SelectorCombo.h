#pragma once

#include <QComboBox>

// A selector that also reports its drop-down list closing, chosen item or not.
class SelectorCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void hidePopup() override;

signals:
    void closedUp();
};
