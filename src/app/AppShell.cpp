#include "AppShell.h"

#include <QCoreApplication>

AppShell::AppShell()
{
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::girisYapildi, &Anasayfa, &QWidget::showMaximized);
    QObject::connect(&Anasayfa, &TAnasayfa::programTerkOnaylandi, &KullaniciGiris, &QWidget::close);
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::closed, qApp, &QCoreApplication::quit);
}
