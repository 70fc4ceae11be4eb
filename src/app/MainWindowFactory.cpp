/*
 * Builds TAnasayfa, hidden, and makes its confirmed exit close the login window.
 */
#include "MainWindowFactory.h"

#include "TAnasayfa.h"

QMainWindow *createMainWindow(QWidget *loginWindow)
{
    auto *window = new TAnasayfa;
    QObject::connect(window, &TAnasayfa::programTerkOnaylandi, loginWindow, &QWidget::close);
    return window;
}
