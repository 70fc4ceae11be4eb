#include "MemoryTuning.h"
#include "AppShell.h"
#include "AppStyle.h"
#include "AppTranslations.h"
#include "MainWindowLibrary.h"
#include "TDM.h"
#include "UserSettings.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(UserSettings::Organisation);
    QApplication::setApplicationName(UserSettings::Application);
    AppTranslations::installQtTurkish(app);
    AppStyle::applyCyanDusk(app);

    TDM dataModule;
    DM = &dataModule;
    AppShell shell(&MainWindowLibrary::createMainWindow);
    shell.KullaniciGiris.show();

    // For start-up measurements: end as soon as the login window is up and the event loop
    // has nothing left to do (a zero timer runs once every pending event is handled).
    if (qEnvironmentVariableIsSet("TAVRELO_QUIT_WHEN_IDLE"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
