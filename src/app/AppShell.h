#pragma once

#include "MainWindowFactory.h"
#include "TAnasayfa.h"
#include "TKullaniciGiris.h"

#include <memory>

// The program's windows: the login window, shown first, and the main window, built when
// first needed (a login shows it) so that start-up builds only what the login needs. A
// confirmed exit from the main window closes the login window, and closing the login
// window ends the program.
class AppShell
{
public:
    // `mainWindow` builds the main window; by default the one linked into this program.
    explicit AppShell(MainWindowFactory mainWindow = &createMainWindow);

    TKullaniciGiris KullaniciGiris;
    // The main window, built hidden on first use.
    TAnasayfa &anasayfa();

private:
    QMainWindow &mainWindow();

    MainWindowFactory m_createMainWindow;
    std::unique_ptr<QMainWindow> m_mainWindow;
};
