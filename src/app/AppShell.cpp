#include "AppShell.h"

#include <QCoreApplication>
#include <QScreen>

AppShell::AppShell()
{
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::girisYapildi, &Anasayfa, [this] {
        // Covers the screen even where no window manager maximises windows.
        Anasayfa.setGeometry(Anasayfa.screen()->availableGeometry());
        Anasayfa.showMaximized();
    });
    QObject::connect(&Anasayfa, &TAnasayfa::programTerkOnaylandi, &KullaniciGiris, &QWidget::close);
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::closed, qApp, &QCoreApplication::quit);
}
