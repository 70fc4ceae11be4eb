/*
 * Tries credentials directly through libpq so that a refused login can be told apart from an
 * unreachable server, and asks the gate login whether an account still waits for its login. Both
 * public functions open their connection through the same private connect, whose handle closes it
 * again on every return. attempt checks the TLS settings before it connects at all.
 */
#include "ServerLogin.h"

#include "ServerPreparation.h"
#include "TlsCheck.h"

#include <QFile>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace ServerLogin {

namespace {

QString sslModeText(SslMode mode)
{
    // Default gives an empty text, which leaves sslmode out so libpq uses its own default.
    switch (mode) {
    case SslMode::Default: break;
    case SslMode::Require: return QStringLiteral("require");
    case SslMode::VerifyFull: return QStringLiteral("verify-full");
    }
    return {};
}

using ConnectionHandle = std::unique_ptr<PGconn, decltype(&PQfinish)>;

ConnectionHandle connect(const ConnectionSettings &settings)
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
    if (settings.ssl == SslMode::VerifyFull && !settings.caFile.isEmpty())
        parameters.emplace_back("sslrootcert", QFile::encodeName(settings.caFile));
    // The pointer arrays point into the QByteArrays held by parameters, which stay alive through
    // the call; libpq reads both arrays up to the closing null.
    std::vector<const char *> keys, values;
    for (const auto &[key, value] : parameters) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // With expand_dbname 0, dbname is taken as a plain name and never as a connection string.
    return ConnectionHandle(PQconnectdbParams(keys.data(), values.data(), 0), &PQfinish);
}

} // namespace

Attempt attempt(const ConnectionSettings &settings)
{
    // A certificate check that cannot be made is refused before any password is sent.
    if (const QString tlsProblem = TlsCheck::problem(settings); !tlsProblem.isEmpty())
        return {Outcome::Unreachable, tlsProblem};
    const ConnectionHandle connection = connect(settings);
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

bool waitingForLogin(const ConnectionSettings &settings, const QString &gatePassword, const QString &name)
{
    // A copy with the gate's name and password; host, port, database and TLS settings stay the
    // caller's.
    ConnectionSettings gate = settings;
    gate.user = ServerPreparation::GateLogin;
    gate.password = gatePassword;
    const ConnectionHandle connection = connect(gate);
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK)
        return false;
    const QByteArray nameText = name.toUtf8();
    const char *values[] = {nameText.constData()};
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(connection.get(), "SELECT tavrelo_giris_bekliyor($1)", 1, nullptr, values, nullptr, nullptr, 0),
        &PQclear);
    // libpq gives a boolean as the text "t" or "f"; a failed query, an empty result or a NULL cell
    // all read as false.
    return result && PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1
           && qstrcmp(PQgetvalue(result.get(), 0, 0), "t") == 0;
}

} // namespace ServerLogin
