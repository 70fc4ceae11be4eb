#pragma once

#include "Dialogs.h"

class QWidget;

// Creates a screen, shows it modally over its opener and destroys it when it closes.
template <typename Screen>
int openModal(QWidget *opener)
{
    Screen screen(opener);
    return Dialogs::instance().exec(&screen);
}
