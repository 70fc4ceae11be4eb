/*
 * Builds the main window only on first access, through the stored factory. It wires the login
 * window: a completed login shows that window maximised, and closing the login window quits the
 * application.
 */
#include "AppShell.h"

#include <QCoreApplication>
#include <QScreen>

AppShell::AppShell(MainWindowFactory mainWindow) : m_createMainWindow(mainWindow)
{
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::girisYapildi, &KullaniciGiris, [this] {
        QMainWindow &window = this->mainWindow();
        // Covers the screen even where no window manager maximises windows.
        window.setGeometry(window.screen()->availableGeometry());
        window.showMaximized();
    });
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::closed, qApp, &QCoreApplication::quit);
}

TAnasayfa &AppShell::anasayfa()
{
    return static_cast<TAnasayfa &>(mainWindow());
}

QMainWindow &AppShell::mainWindow()
{
    // Built once; every later call returns the same window.
    if (!m_mainWindow)
        m_mainWindow.reset(m_createMainWindow(&KullaniciGiris));
    return *m_mainWindow;
}
