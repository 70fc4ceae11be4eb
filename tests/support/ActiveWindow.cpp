/*
 * Asks the window system to activate a window, then waits through QTest's event loop until Qt
 * reports it active, warning otherwise.
 */
#include "ActiveWindow.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

bool makeActive(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })) {
        qWarning("%s did not become the active window", qPrintable(window->objectName()));
        return false;
    }
    return true;
}
