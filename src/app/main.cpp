#include "AppShell.h"
#include "AppStyle.h"
#include "TDM.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvexa"));
    QApplication::setApplicationName(QStringLiteral("Tavrelo"));
    AppStyle::applyCyanDusk(app);

    TDM dataModule;
    DM = &dataModule;
    AppShell shell;
    shell.KullaniciGiris.show();

    // For start-up measurements: end as soon as the login window is up and nothing is left to do.
    if (qEnvironmentVariableIsSet("TAVRELO_QUIT_WHEN_IDLE"))
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app,
                         &QCoreApplication::quit);
    return app.exec();
}
