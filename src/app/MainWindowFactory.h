#pragma once

class QMainWindow;
class QWidget;

// Builds the main window, hidden. A confirmed exit from it closes `loginWindow`.
using MainWindowFactory = QMainWindow *(*)(QWidget *loginWindow);

// The main window of the code linked into this program (tests link it all); the installed
// program loads it from its own library instead (MainWindowLibrary).
QMainWindow *createMainWindow(QWidget *loginWindow);
