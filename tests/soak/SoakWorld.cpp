/*
 * Builds the shared soak database and removes it again. The constructor creates a uniquely named
 * database through an administrative connection to the server's "postgres" database. create() then
 * opens the new database with the program's own data module, applies the schema, inserts vehicles,
 * firms, projects and routes in one script, and adds each sheet's timesheet rows. The destructor
 * drops the database. Sheets, firm keys and plates are kept for the clients to choose from.
 */
#include "SoakWorld.h"

#include "Errors.h"
#include "Period.h"
#include "TDM.h"
#include "TimesheetRows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// One fixed connection name: adminExec registers it and removes it on each call, so calls must not
// overlap.
const QString AdminConnection = QStringLiteral("soak-admin");

void adminExec(const ConnectionSettings &server, const QString &sql)
{
    {
        // Opened inside a scope so the database and query handles are gone before removeDatabase,
        // which Qt warns about while a connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), AdminConnection);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            throw DatabaseError(QStringLiteral("PostgreSQL sunucusuna bağlanılamadı: ") + db.lastError().text());
        QSqlQuery query(db);
        if (!query.exec(sql))
            throw DatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
    }
    QSqlDatabase::removeDatabase(AdminConnection);
}

} // namespace

ConnectionSettings SoakWorld::serverFromEnvironment()
{
    ConnectionSettings server;
    server.kind = DatabaseKind::PostgreSql;
    server.host = qEnvironmentVariable("TAVRELO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    // There is no default port; an unset variable gives 0, and main refuses to run before reaching
    // this point.
    server.port = qEnvironmentVariableIntValue("TAVRELO_TEST_PG_PORT");
    server.user = qEnvironmentVariable("TAVRELO_TEST_PG_USER", QStringLiteral("postgres"));
    return server;
}

SoakWorld::SoakWorld(const ConnectionSettings &server) : m_settings(server)
{
    // Twelve hex characters of a fresh UUID give each run its own database, so runs on the same
    // server do not collide.
    m_settings.database = QStringLiteral("tavrelo_soak_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    adminExec(m_settings, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(m_settings.database));
    create();
}

SoakWorld::~SoakWorld()
{
    try {
        // WITH (FORCE) drops the database even while connections are still open. A failure is only
        // logged, since a destructor must not throw.
        adminExec(m_settings, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_settings.database));
    } catch (const AppError &e) {
        qWarning("%s", qPrintable(e.message()));
    }
}

// Two firms of two projects with five routes each, ten vehicles, and every route's row
// in three months, the last of which is the one approved and paid.
void SoakWorld::create()
{
    TDM dm(QStringLiteral("soak-world"));
    dm.DB.setSettings(m_settings);
    dm.DB.open();
    dm.DB.applySchema();
    QStringList script;
    for (int v = 0; v < 10; ++v) {
        // Plates run from 34SK100 to 34SK109.
        m_plates << QStringLiteral("34SK%1").arg(100 + v);
        script << QStringLiteral("INSERT INTO ARACLAR (PLAKA, ARAC_SAHIBI, MARKA_MODEL, DURUMU) VALUES "
                                 "('%1', 'Sahip %2', 'Otokar', 'Aktif');")
                      .arg(m_plates.last())
                      .arg(v);
    }
    // The route number runs across all projects, from 0 to 19, so every route gets its own name
    // and prices.
    int route = 0;
    for (int firm = 1; firm <= 2; ++firm) {
        m_firmKeys << QString::number(firm);
        script << QStringLiteral("INSERT INTO FIRMALAR (KIMLIK, FIRMA_ADI, YETKILI) VALUES (%1, 'Firma %1', 'Yetkili');")
                      .arg(firm);
        for (int p = 0; p < 2; ++p) {
            // Project keys are 10, 11, 20 and 21.
            const int project = firm * 10 + p;
            script << QStringLiteral("INSERT INTO PROJELER (KIMLIK, PROJE_ADI, FIRMA_KODU) VALUES (%1, 'Proje %1', %2);")
                          .arg(project)
                          .arg(firm);
            // Route 12, for example, gets plate 34SK102, owner "Sahip 2" matching that vehicle's
            // owner, firm price 162 and owner price 132.
            for (int r = 0; r < RoutesPerProject; ++r, ++route)
                script << QStringLiteral("INSERT INTO GUZERGAHLAR (GUZERGAH, PLAKA, ARAC_SAHIBI, FIRMA, ARABACI, "
                                         "PROJE_KIMLIK, FIRMA_KIMLIK) VALUES ('Güzergah %1', '%2', 'Sahip %3', "
                                         "%4, %5, %6, %7);")
                              .arg(route)
                              .arg(m_plates[route % m_plates.size()])
                              .arg(route % m_plates.size())
                              .arg(150 + route)
                              .arg(120 + route)
                              .arg(project)
                              .arg(firm);
            // Each project gets three months, and only month 3 is approvable: 12 sheets in all.
            for (int month = 1; month <= 3; ++month)
                m_sheets.append({QString::number(firm), QString::number(project), QStringLiteral("Proje %1").arg(project),
                                 Period::monthName(month), QStringLiteral("2026"), month == 3});
        }
    }
    // The whole script runs before any timesheet rows are added, so the routes those rows copy
    // already exist.
    dm.DB.execScript(script.join(QLatin1Char('\n')));
    // The data module's display name is set to the set-up stamp before rows are added; main
    // expects these rows under that stamp, five per sheet.
    dm.KGorunenAd = setUpStamp();
    for (const Sheet &sheet : std::as_const(m_sheets))
        TimesheetRows::addAllRoutes(dm, sheet.firmKey, sheet.projectKey, sheet.month, sheet.year);
}
