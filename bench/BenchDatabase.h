#pragma once

#include "Errors.h"
#include "Permissions.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

// The program's data module on a fresh embedded database in the temp folder, and
// the user the screen benchmarks run as.
namespace BenchDatabase {

// Makes `dm` the data module, on a new file `fileName` with the schema applied.
// Returns the file's path, for removing it afterwards.
inline QString openFresh(TDM &dm, const QString &fileName)
{
    const QString path = QDir::temp().filePath(fileName);
    QFile::remove(path);
    DM = &dm;
    ConnectionSettings settings;
    settings.filePath = path;
    dm.DB.setSettings(settings);
    dm.DB.open();
    dm.DB.applySchema();
    return path;
}

// User 1, shown as `displayName`, holding every flag.
inline void logIn(TDM &dm, const QString &displayName)
{
    dm.KGorunenAd = displayName;
    dm.KKunllaniciNo = QStringLiteral("1");
    for (const QString &flag : Permissions::flagNames())
        dm.setFlag(flag, Permissions::Yes);
}

// Runs a statement of the benchmark's own set-up; throws DatabaseError naming it.
inline void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DatabaseError(sql + QStringLiteral(": ") + query.lastError().text());
}

// Lets the shown screens lay out and paint.
inline void paint() { QCoreApplication::processEvents(); }

// Whether scripts/bench.sh started a PostgreSQL server for the benchmarks.
inline bool serverAvailable() { return !qEnvironmentVariableIsEmpty("TAVRELO_TEST_PG_PORT"); }

// A database of its own, `<prefix>_<pid>`, on the PostgreSQL server of
// TAVRELO_TEST_PG_HOST/PORT/USER; dropped again at the end.
class ServerDatabase
{
public:
    explicit ServerDatabase(const QString &prefix)
    {
        m_settings.kind = DatabaseKind::PostgreSql;
        m_settings.host = qEnvironmentVariable("TAVRELO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
        m_settings.port = qEnvironmentVariableIntValue("TAVRELO_TEST_PG_PORT");
        m_settings.user = qEnvironmentVariable("TAVRELO_TEST_PG_USER", QStringLiteral("postgres"));
        m_settings.database = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
        admin(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(m_settings.database));
    }
    ~ServerDatabase()
    {
        try {
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_settings.database));
        } catch (const AppError &error) {
            std::fprintf(stderr, "bench: %s\n", qPrintable(error.message()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    }
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;
    const ConnectionSettings &settings() const { return m_settings; }

private:
    void admin(const QString &sql)
    {
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("bench-admin"))
                              ? QSqlDatabase::database(QStringLiteral("bench-admin"))
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        db.setHostName(m_settings.host);
        db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.isOpen() && !db.open())
            throw DatabaseError(db.lastError().text());
        QSqlQuery query(db);
        run(query, sql);
    }
    ConnectionSettings m_settings;
};

} // namespace BenchDatabase
