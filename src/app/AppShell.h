#pragma once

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
    AppShell();

    TKullaniciGiris KullaniciGiris;
    // The main window, built hidden on first use.
    TAnasayfa &anasayfa();

private:
    std::unique_ptr<TAnasayfa> m_anasayfa;
};
