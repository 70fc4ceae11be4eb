#pragma once

#include <QString>

enum class DatabaseKind { Embedded, PostgreSql, SqlServer };

// Transport security of a server connection: the driver's own default, an encrypted
// connection, or an encrypted one whose server certificate is checked against its name.
enum class SslMode { Default, Require, VerifyFull };

// The TLS mode of a workstation on a prepared server database unless its settings say otherwise.
constexpr SslMode PreparedServerSsl = SslMode::VerifyFull;

// Where and how the one connection reaches its database.
struct ConnectionSettings
{
    DatabaseKind kind = DatabaseKind::Embedded;
    QString host;           // server kinds; "host:port" is split by fromHostText()
    int port = 0;           // 0: the driver's default
    QString user;
    QString password;
    QString database = QStringLiteral("TOLVAN");
    QString filePath;       // embedded kind; empty: defaultEmbeddedPath()
    SslMode ssl = SslMode::Default; // server kinds
    QString caFile;         // root certificate checking the server's (PostgreSQL, verify-full)
    // A prepared PostgreSQL database whose accounts are server logins: nothing stored
    // names a user or password; the login window connects with the typed ones.
    bool accountLogins = false;

    // Splits "host:port" into host and port.
    void setHostText(const QString &text);
    static QString defaultEmbeddedPath();
    bool operator==(const ConnectionSettings &) const = default;
};
