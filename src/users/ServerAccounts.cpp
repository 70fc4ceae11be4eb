/*
 * Runs the account statements of a database whose accounts are server logins. Each statement goes
 * through run, which opens the connection if needed, binds positional values and turns a unique
 * violation into the name-taken message. add inserts the KULLANICILAR row and sets its login
 * password in one write transaction, while setPassword sets only the password.
 */
#include "ServerAccounts.h"

#include "Connection.h"
#include "Errors.h"
#include "ServerPreparation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ServerAccounts {

namespace {

// PostgreSQL's SQLSTATE for a unique violation.
constexpr auto UniqueViolation = "23505";

QSqlQuery run(Connection &connection, const QString &sql, const QVariantList &values)
{
    connection.ensureOpen();
    QSqlQuery query(connection.database());
    if (!query.prepare(sql))
        throw connection.failure(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        if (query.lastError().nativeErrorCode() == QLatin1String(UniqueViolation))
            throw AppError(NameTakenMessage); // another workstation took the name meanwhile
        throw connection.failure(query.lastError());
    }
    return query;
}

void setLoginPassword(Connection &connection, qint64 accountNo, const QString &name, const QString &password)
{
    // The verifier is computed on this computer from the password and the name, and only the
    // verifier is passed to the server function.
    const QString verifier = QString::fromLatin1(ServerPreparation::scramVerifier(connection.database(), password, name));
    run(connection, QStringLiteral("SELECT tavrelo_hesap_sifresi(?, ?)"), {accountNo, verifier});
}

} // namespace

bool inUse(const Connection &connection)
{
    // Both must hold: a PostgreSQL database alone is not enough.
    return connection.settings().kind == DatabaseKind::PostgreSql && connection.settings().accountLogins;
}

QString refusal(Connection &connection, const QString &name)
{
    // Counted in UTF-8 bytes, not characters: 32 letters such as ş take 64 bytes and are refused.
    if (name.toUtf8().size() > MaxNameBytes)
        return NameTooLongMessage;
    QSqlQuery taken = run(connection, QStringLiteral("SELECT COUNT(*) FROM KULLANICILAR WHERE KULLANICI_ADI = ?"), {name});
    // A query that returns no row counts the name as free.
    return taken.next() && taken.value(0).toInt() > 0 ? NameTakenMessage : QString();
}

qint64 add(Connection &connection, const QString &name, const QString &password, const QString &type,
           const QString &displayName)
{
    WriteTransaction transaction(connection);
    QSqlQuery inserted = run(connection,
                             QStringLiteral("INSERT INTO KULLANICILAR (KULLANICI_ADI, TURU, GORUNEN_AD) VALUES (?, ?, ?) "
                                            "RETURNING KIMLIK"),
                             {name, type, displayName});
    if (!inserted.next())
        throw DatabaseError(QStringLiteral("Yeni kullanıcı hesabının numarası okunamadı."));
    const qint64 accountNo = inserted.value(0).toLongLong();
    // The insert's result is released before the next statement runs on the same connection.
    inserted.finish();
    setLoginPassword(connection, accountNo, name, password);
    transaction.commit();
    return accountNo;
}

void setPassword(Connection &connection, qint64 accountNo, const QString &name, const QString &password)
{
    setLoginPassword(connection, accountNo, name, password);
}

} // namespace ServerAccounts
