#include "ServerLogin.h"

#include "Errors.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace ServerLogin {

namespace {

QString sslModeText(SslMode mode)
{
    switch (mode) {
    case SslMode::Default: break;
    case SslMode::Require: return QStringLiteral("require");
    case SslMode::VerifyFull: return QStringLiteral("verify-full");
    }
    return {};
}

} // namespace

Attempt attempt(const ConnectionSettings &settings)
{
    // The same parameters the Qt driver connects with (SqlDialect::postgresConnectOptions).
    std::vector<std::pair<QByteArray, QByteArray>> parameters{
        {"host", settings.host.toUtf8()},
        {"dbname", settings.database.toUtf8()},
        {"user", settings.user.toUtf8()},
        {"password", settings.password.toUtf8()},
        {"connect_timeout", "10"},
        {"client_encoding", "UTF8"},
    };
    if (settings.port > 0)
        parameters.emplace_back("port", QByteArray::number(settings.port));
    if (const QString ssl = sslModeText(settings.ssl); !ssl.isEmpty())
        parameters.emplace_back("sslmode", ssl.toUtf8());
    std::vector<const char *> keys, values;
    for (const auto &[key, value] : parameters) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdbParams(keys.data(), values.data(), 0),
                                                                  &PQfinish);
    if (!connection)
        return {Outcome::Unreachable, QStringLiteral("PostgreSQL istemci kütüphanesi bağlantı kuramadı (bellek yetersiz).")};
    if (PQstatus(connection.get()) == CONNECTION_OK)
        return {Outcome::Accepted, {}};
    const QString message = QString::fromUtf8(PQerrorMessage(connection.get())).trimmed();
    // The server asked for a password and then ended the connection: the credentials were
    // refused. An unknown login is asked for one too (the server hides which logins exist).
    if (PQconnectionUsedPassword(connection.get()) || PQconnectionNeedsPassword(connection.get()))
        return {Outcome::Refused, message};
    return {Outcome::Unreachable, message};
}

QString scramVerifier(const QSqlDatabase &db, const QString &login, const QString &password)
{
    // Qt's PostgreSQL driver hands out its libpq connection (named by the struct behind PGconn).
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        throw DatabaseError(QStringLiteral("PostgreSQL bağlantısının tanıtıcısı alınamadı."));
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    char *verifier = PQencryptPasswordConn(connection, password.toUtf8().constData(), login.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier)
        throw DatabaseError(QStringLiteral("Şifre doğrulayıcısı hesaplanamadı: %1")
                                .arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed()));
    const QString result = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return result;
}

} // namespace ServerLogin
