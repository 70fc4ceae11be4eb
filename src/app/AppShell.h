#pragma once

#include "TAnasayfa.h"
#include "TKullaniciGiris.h"

// The program's windows as start-up creates them: the login window first, then the main
// window, hidden. A login shows the main window; a confirmed exit from it closes the login
// window, and closing the login window ends the program.
class AppShell
{
public:
    AppShell();

    TKullaniciGiris KullaniciGiris;
    TAnasayfa Anasayfa;
};
