// The entry of the main-window library the program loads at the first login.
#include "MainWindowFactory.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT QMainWindow *tavrelo_create_main_window(QWidget *loginWindow)
{
    return createMainWindow(loginWindow);
}
