/*
 * Gives each test its own database: on PostgreSQL, chosen by TAVRELO_TEST_BACKEND, a uniquely
 * named database on the shared server, copied from a schema template made once per process;
 * otherwise a SQLite file in a temporary folder. A shared admin connection creates and drops
 * databases and login roles, and a check connection per instance lets a test read and write beside
 * the application's own connection. The constructor opens the application's connection on the new
 * database and can switch it to an account login; the destructor closes everything and drops the
 * database and its roles, or deletes the folder. refuseWrites() and allowWrites() add and remove
 * triggers that make chosen writes fail.
 */
#include "TestDatabase.h"

#include "Connection.h"
#include "ServerPreparation.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

QString adminConnectionName() { return QStringLiteral("test-admin"); }

// Once added the connection is reused, so all admin work in the process goes through it; an
// unreachable server ends the whole process through qFatal.
QSqlDatabase adminConnection()
{
    if (QSqlDatabase::contains(adminConnectionName()))
        return QSqlDatabase::database(adminConnectionName());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), adminConnectionName());
    db.setHostName(qEnvironmentVariable("TAVRELO_TEST_PG_HOST", QStringLiteral("127.0.0.1")));
    // The port has no default: an unset variable gives 0, which the constructor rules out before
    // any admin work.
    db.setPort(qEnvironmentVariableIntValue("TAVRELO_TEST_PG_PORT"));
    db.setUserName(qEnvironmentVariable("TAVRELO_TEST_PG_USER", QStringLiteral("postgres")));
    db.setDatabaseName(QStringLiteral("postgres"));
    if (!db.open())
        qFatal("cannot reach the test PostgreSQL server: %s", qPrintable(db.lastError().text()));
    return db;
}

void adminExec(const QString &sql)
{
    QSqlQuery query(adminConnection());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

// The logins the preparation and the accounts of a database made, marked with its name.
void dropLoginsOf(const QString &database)
{
    QSqlQuery logins(adminConnection());
    // Roles are matched by their shared comment, "tavrelo:" followed by the database name;
    // pg_shdescription holds comments on shared objects such as roles.
    logins.prepare(QStringLiteral("SELECT r.rolname FROM pg_roles r JOIN pg_shdescription d"
                                  " ON d.objoid = r.oid AND d.classoid = 'pg_authid'::regclass WHERE d.description = ?"));
    logins.addBindValue(QStringLiteral("tavrelo:") + database);
    // A failed lookup leaves the roles in place without stopping the test.
    if (!logins.exec())
        return;
    QStringList names;
    while (logins.next())
        names << logins.value(0).toString();
    // Names are read out before any role is dropped; doubling quotes lets any role name be written
    // as a quoted identifier.
    for (QString name : std::as_const(names))
        adminExec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(name.replace(QLatin1Char('"'), QStringLiteral("\"\""))));
}

// A database holding the schema, made once per test process through the program's own
// schema path: each test's database is a copy of it, which the server makes in a fraction
// of the time running the schema script again takes. Dropped when the application ends.
QString schemaTemplate()
{
    static QString name;
    // The static name caches the template, so only the first test of a process pays for the schema
    // script.
    if (!name.isEmpty())
        return name;
    // A random suffix keeps the templates of parallel test processes apart on the shared server.
    const QString candidate = QStringLiteral("tavrelo_template_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    adminExec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(candidate));
    {
        ConnectionSettings settings;
        settings.kind = DatabaseKind::PostgreSql;
        settings.host = qEnvironmentVariable("TAVRELO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
        settings.port = qEnvironmentVariableIntValue("TAVRELO_TEST_PG_PORT");
        settings.user = qEnvironmentVariable("TAVRELO_TEST_PG_USER", QStringLiteral("postgres"));
        settings.database = candidate;
        // The application's Connection applies the schema, so the template holds what the
        // application itself would create.
        Connection connection(QStringLiteral("test-schema-template"));
        connection.setSettings(settings);
        connection.open();
        connection.applySchema();
    } // a database is copied only while nobody is connected to it
    name = candidate;
    // FORCE ends any session still attached, so the drop at exit is not held up by open
    // connections.
    qAddPostRoutine([] {
        QSqlQuery drop(adminConnection());
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    });
    return name;
}

// How a test database is copied from its template. From PostgreSQL 15 on, the default
// copies it block by block through the write-ahead log; copying its files costs the server
// about 40 % less for databases this small.
QString copyStrategy()
{
    static const QString strategy = [] {
        QSqlQuery version(adminConnection());
        // server_version_num is, for example, 150004 for 15.4, so 150000 or more means version 15
        // or later; a failed query falls back to the default strategy.
        const bool fileCopy = version.exec(QStringLiteral("SHOW server_version_num")) && version.next()
                              && version.value(0).toInt() >= 150000;
        // The leading space lets the clause be appended straight to a CREATE DATABASE statement.
        return fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
    }();
    return strategy;
}

} // namespace

bool TestDatabase::isPostgres()
{
    return qEnvironmentVariable("TAVRELO_TEST_BACKEND") == QLatin1String("postgres");
}

TestDatabase::TestDatabase(bool withSchema, Access access)
{
    // Sixteen hex digits of a fresh UUID name this test's database, folder and check connection.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (isPostgres()) {
        if (qEnvironmentVariableIsEmpty("TAVRELO_TEST_PG_PORT"))
            qFatal("TAVRELO_TEST_BACKEND=postgres needs TAVRELO_TEST_PG_HOST/PORT/USER (scripts/test.sh sets them)");
        m_settings.kind = DatabaseKind::PostgreSql;
        m_settings.host = qEnvironmentVariable("TAVRELO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
        m_settings.port = qEnvironmentVariableIntValue("TAVRELO_TEST_PG_PORT");
        m_settings.user = qEnvironmentVariable("TAVRELO_TEST_PG_USER", QStringLiteral("postgres"));
        m_settings.database = QStringLiteral("tavrelo_") + id;
        // With a schema this runs, for example, "CREATE DATABASE tavrelo_<id> TEMPLATE
        // tavrelo_template_<x> STRATEGY FILE_COPY"; without one the database is empty.
        if (withSchema)
            adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                          .arg(m_settings.database, schemaTemplate(), copyStrategy()));
        else
            adminExec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'%2").arg(m_settings.database, copyStrategy()));
    } else {
        m_tempDir = QDir::temp().filePath(QStringLiteral("tavrelo-test-") + id);
        QDir().mkpath(m_tempDir);
        m_settings.kind = DatabaseKind::Embedded;
        m_settings.filePath = QDir(m_tempDir).filePath(QStringLiteral("test.sqlite"));
    }
    m_dm = new TDM();
    DM = m_dm;
    m_dm->DB.setSettings(m_settings);
    m_dm->DB.open();
    // SQLite has no template, so each embedded database runs the schema script itself.
    if (withSchema && !isPostgres())
        m_dm->DB.applySchema();
    m_checkName = QStringLiteral("check-") + id;
    // Account logins need PostgreSQL and a schema; otherwise the application stays connected as
    // the configured user.
    if (isPostgres() && withSchema && access == Access::AccountLogin)
        prepareForAccountLogins();
}

void TestDatabase::prepareForAccountLogins()
{
    // Logins belong to the whole server, so the administrator's name carries the database's.
    m_adminLogin = m_settings.database + QStringLiteral("_yonetici");
    // Twelve hex digits of a fresh UUID serve as the administrator's password.
    const QString password = QUuid::createUuid().toString(QUuid::Id128).left(12);
    // The preparation runs over the check connection, which logs in as the configured user.
    ServerPreparation preparation(checkConnection());
    const ServerPreparation::Report report = preparation.run({m_adminLogin, password, QString()});
    // Any refused name stops the whole process, listing the names.
    if (!report.refusedNames.isEmpty())
        qFatal("preparing %s: %s", qPrintable(m_settings.database), qPrintable(report.refusedNames.join(' ')));
    ConnectionSettings login = m_settings;
    login.user = m_adminLogin;
    login.password = password;
    // The application's connection is reopened with this login, while m_settings keeps the
    // configured user for the check connection.
    login.accountLogins = true;
    m_dm->DB.setSettings(login);
    m_dm->DB.open();
}

TestDatabase::~TestDatabase()
{
    // Deleted first, so the application's connection goes before the database is dropped.
    delete m_dm;
    if (QSqlDatabase::contains(m_checkName)) {
        // Passing false fetches the handle without opening it, only to close it before removal.
        QSqlDatabase::database(m_checkName, false).close();
        QSqlDatabase::removeDatabase(m_checkName);
    }
    if (isPostgres()) {
        // FORCE ends sessions still connected; the roles go afterwards, since a role that still
        // owns objects in an existing database cannot be dropped.
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_settings.database));
        dropLoginsOf(m_settings.database);
    }
    else
        QDir(m_tempDir).removeRecursively();
}

QSqlDatabase TestDatabase::checkConnection()
{
    // Opened on first use and then cached by name, always as m_settings.user, never as the account
    // login.
    if (QSqlDatabase::contains(m_checkName))
        return QSqlDatabase::database(m_checkName);
    QSqlDatabase db = QSqlDatabase::addDatabase(isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                m_checkName);
    if (isPostgres()) {
        db.setHostName(m_settings.host);
        db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setDatabaseName(m_settings.database);
    } else {
        db.setDatabaseName(m_settings.filePath);
    }
    if (!db.open())
        qFatal("check connection: %s", qPrintable(db.lastError().text()));
    return db;
}

void TestDatabase::reconnect()
{
    // Closes and reopens whichever of the admin and check connections exist, so their next use
    // starts a fresh session; one that was never made is skipped.
    for (const QString &name : {adminConnectionName(), m_checkName}) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
        if (!db.open())
            qFatal("%s: %s", qPrintable(name), qPrintable(db.lastError().text()));
    }
}

void TestDatabase::exec(const QString &sql)
{
    QSqlQuery query(checkConnection());
    // QFAIL returns from this helper only; the test function continues but is marked failed.
    if (!query.exec(sql))
        QFAIL(qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
}

QVariant TestDatabase::scalar(const QString &sql)
{
    QSqlQuery query(checkConnection());
    // A failing query and an empty result both give an invalid QVariant after a warning, which
    // count() turns into 0.
    if (!query.exec(sql) || !query.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return QVariant();
    }
    return query.value(0);
}

QString TestDatabase::dateText(const QString &sql)
{
    const QVariant value = scalar(sql);
    if (value.isNull())
        return QString();
    // A QDateTime is formatted; any other value, such as text "yyyy-MM-dd hh:mm:ss", is cut to its
    // first ten characters.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString().left(10);
}

int TestDatabase::count(const QString &table, const QString &where)
{
    // For example count("items", "qty > 0") runs "SELECT COUNT(*) FROM items WHERE qty > 0".
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where))
        .toInt();
}

namespace {

QString refusalTrigger(const QString &table, const QString &operation)
{
    // Lower-cased to match how PostgreSQL folds unquoted names: table "Items" with "INSERT" gives
    // refuse_items_insert.
    return QStringLiteral("refuse_%1_%2").arg(table, operation).toLower();
}

} // namespace

void TestDatabase::refuseWrites(const QString &table, const QString &operation, const QString &message,
                                const QString &when)
{
    const QString trigger = refusalTrigger(table, operation);
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(when);
    if (isPostgres()) {
        // PostgreSQL triggers call a function, so one function per trigger name raises the
        // message; the message sits inside single quotes and must not contain one.
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION '%2'; END $$")
                 .arg(trigger, message));
        // Row level, so a WHEN condition can test the row's values.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %1()")
                 .arg(trigger, operation, table, condition));
    } else {
        // SQLite triggers are row level by default, and RAISE(ABORT) cancels the statement with
        // the message.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                 .arg(trigger, operation, table, condition, message));
    }
}

void TestDatabase::allowWrites(const QString &table, const QString &operation)
{
    const QString trigger = refusalTrigger(table, operation);
    // PostgreSQL trigger names belong to their table, SQLite's to the schema, hence the two forms
    // of DROP TRIGGER.
    exec(isPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger, table)
                      : QStringLiteral("DROP TRIGGER %1").arg(trigger));
}
