#include "AppShell.h"

#include <QCoreApplication>
#include <QScreen>

AppShell::AppShell()
{
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::girisYapildi, &KullaniciGiris, [this] {
        TAnasayfa &window = anasayfa();
        // Covers the screen even where no window manager maximises windows.
        window.setGeometry(window.screen()->availableGeometry());
        window.showMaximized();
    });
    QObject::connect(&KullaniciGiris, &TKullaniciGiris::closed, qApp, &QCoreApplication::quit);
}

TAnasayfa &AppShell::anasayfa()
{
    if (!m_anasayfa) {
        m_anasayfa = std::make_unique<TAnasayfa>();
        QObject::connect(m_anasayfa.get(), &TAnasayfa::programTerkOnaylandi, &KullaniciGiris, &QWidget::close);
    }
    return *m_anasayfa;
}
