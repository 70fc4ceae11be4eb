#pragma once

class QMainWindow;
class QWidget;

// The main window and every screen it opens live in a library of their own, loaded at the
// first login: the program starts without loading them or the libraries they need
// (charts, printing, network, formula parser). Found beside the program in the build and
// in the library folder of an installation.
namespace MainWindowLibrary {

// Loads the library on first use and builds the main window (see MainWindowFactory).
// Throws AppError when the library is missing or unusable.
QMainWindow *createMainWindow(QWidget *loginWindow);

} // namespace MainWindowLibrary
