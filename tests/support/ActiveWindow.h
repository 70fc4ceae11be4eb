#pragma once

class QWidget;

// Makes a shown window the one taking the keyboard, as clicking on it does (the offscreen
// platform leaves new windows inactive). False, with a warning, when it does not happen.
bool makeActive(QWidget *window);
