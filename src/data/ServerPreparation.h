#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Makes a PostgreSQL database one whose accounts are server logins, through a connection
// as its owner (a superuser, or the tables' owner holding CREATEROLE). One transaction:
// the schema where missing, the tables added since the first release, the roles, rights,
// row policies and triggers of postgresql-security.sql, the gate login, clear-text
// passwords re-hashed (and their accounts given logins), the first administrator's login.
// Running it again changes nothing that is already in place.
class ServerPreparation
{
public:
    struct Options
    {
        QString adminName;     // empty: only when an administrator already has a login
        QString adminPassword; // the administrator's new password
        QString gatePassword;  // empty: the gate login keeps its password (DefaultGatePassword when new)
    };
    struct Report
    {
        // Account names no login can take (duplicates, too long, taken by a foreign role),
        // one explanation each; when not empty, nothing was changed.
        QStringList refusedNames;
        int rehashedPasswords = 0;
        QStringList loginsMade; // accounts given a login or a new password by this run
        QStringList waiting;    // accounts still without a login: their password is to be set
    };

    static inline const QString GateLogin = QStringLiteral("tavrelo_kapi");
    static inline const QString DefaultGatePassword = QStringLiteral("tavrelo_kapi");
    static constexpr int MinimumPasswordLength = 8;

    // `owner` is an open QPSQL connection.
    explicit ServerPreparation(QSqlDatabase owner);

    // Throws AppError (DatabaseError for the server's refusals) and then leaves the
    // database as it was.
    Report run(const Options &options);

    // The SCRAM-SHA-256 verifier of `password` for `login`, computed on this side of
    // `connection` (an open QPSQL one); only the verifier ever goes to the server.
    static QByteArray scramVerifier(const QSqlDatabase &connection, const QString &password, const QString &login);

private:
    QStringList refusedNames();
    void makeGateLogin(const QString &password);
    int rehashClearTextPasswords(QStringList &loginsMade);
    QString prepareAdministrator(const Options &options);
    QStringList waitingAccounts();

    QSqlDatabase m_owner;
};
