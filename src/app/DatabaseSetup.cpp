/*
 * Opens the single TDM connection in one of two ways. The first uses the stored settings and
 * creates or upgrades the schema as needed. The second connects as an account's own server login
 * and is verified by calling a preparation marker function. One helper tells which way the stored
 * settings choose, and another counts accounts.
 */
#include "DatabaseSetup.h"

#include "ConnectionSettingsStore.h"
#include "Dialogs.h"
#include "Errors.h"
#include "TDM.h"

#include <QSqlError>
#include <QSqlQuery>

namespace DatabaseSetup {

void openConfiguredDatabase(TDM &dm)
{
    dm.DB.setSettings(ConnectionSettingsStore::load());
    dm.DB.open();
    // An existing schema is upgraded and never recreated; only a database without tables reaches
    // applySchema.
    if (dm.DB.hasSchema()) {
        dm.DB.upgradeSchema();
        return;
    }
    // Embedded databases get their tables without asking; for server databases a "no" answer
    // throws SilentAbort.
    if (dm.DB.settings().kind != DatabaseKind::Embedded
        && !Dialogs::instance().question(QStringLiteral("Veritabanı"),
                                         QStringLiteral("Bağlanılan veritabanında program tabloları yok.\n"
                                                        "Tablolar şimdi oluşturulsun mu?"),
                                         Dialogs::Icon::Question))
        throw SilentAbort();
    dm.DB.applySchema();
}

bool usesAccountLogins()
{
    return ConnectionSettingsStore::load().accountLogins;
}

void openAccountDatabase(TDM &dm, const ConnectionSettings &settings)
{
    dm.DB.setSettings(settings);
    dm.DB.open();
    QSqlQuery prepared(dm.DB.database());
    // Any row from tavrelo_hazir() counts as prepared; its value is not checked.
    if (prepared.exec(QStringLiteral("SELECT tavrelo_hazir()")) && prepared.next())
        return;
    const QSqlError error = prepared.lastError();
    // Releases the failed query's result before the connection is closed below.
    prepared.finish();
    // No such function, or one this login may not run: the database was not prepared.
    const QString code = error.nativeErrorCode();
    // 42883 and 42501 are the PostgreSQL SQLSTATE codes for an undefined function and for
    // insufficient privilege.
    if (code == QLatin1String("42883") || code == QLatin1String("42501")) {
        dm.DB.close();
        throw AppError(QStringLiteral("Bu veritabanı hesap girişleri için hazırlanmamış.\n"
                                      "Veritabanı sahibi önce sunucu hazırlığını yapmalı (scripts/prepare-server) "
                                      "ya da \"Sunucu\" ekranında \"Her hesap kendi sunucu girişiyle bağlanır\" "
                                      "seçimi kaldırılmalıdır."));
    }
    const DatabaseError failure = dm.DB.failure(error);
    dm.DB.close();
    throw failure;
}

bool hasAccounts(TDM &dm)
{
    // A plain statement: it runs before the login window is idle, and a dataset would
    // first work out which table it may write.
    dm.DB.ensureOpen();
    QSqlQuery count(dm.DB.database());
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR")) || !count.next())
        throw dm.DB.failure(count.lastError());
    return count.value(0).toLongLong() > 0;
}

} // namespace DatabaseSetup
