#pragma once

#include "ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TDM;

// A fresh database with the schema and a fresh DM connected to it, on the backend
// named by TAVRELO_TEST_BACKEND ("sqlite" by default, or "postgres" on the server
// given by TAVRELO_TEST_PG_HOST/PORT/USER). Everything is dropped on destruction.
class TestDatabase
{
public:
    // How DM reaches a PostgreSQL database: as its owner (the shared login), or as a staff
    // administrator's own login on the database prepared for account logins.
    enum class Access { Owner, AccountLogin };

    explicit TestDatabase(bool withSchema = true, Access access = Access::Owner);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    static bool isPostgres();
    // The owner's settings, which the test's own connections use.
    const ConnectionSettings &settings() const { return m_settings; }
    // The administrator's login DM uses on a prepared database; empty otherwise.
    const QString &adminLogin() const { return m_adminLogin; }
    TDM &dm() { return *m_dm; }

    // A second connection of its own, for checking what reached the database.
    QSqlDatabase checkConnection();
    // Opens the test's own connections again, after the test restarted the server.
    void reconnect();
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    // A date column's value as "yyyy-MM-dd", empty for NULL, the same on every backend.
    QString dateText(const QString &sql);
    // Rows of a table, all or those matching `where`.
    int count(const QString &table, const QString &where = QString());

    // Makes every `operation` (INSERT, UPDATE or DELETE) of a table fail in the database
    // with `message` until allowed again; `when` narrows it to rows matching a condition
    // on NEW or OLD.
    void refuseWrites(const QString &table, const QString &operation,
                      const QString &message = QStringLiteral("kayıt kilitli"), const QString &when = QString());
    void allowWrites(const QString &table, const QString &operation);

private:
    void prepareForAccountLogins();

    ConnectionSettings m_settings;
    QString m_adminLogin;
    QString m_checkName;
    TDM *m_dm = nullptr;
    QString m_tempDir;
};
