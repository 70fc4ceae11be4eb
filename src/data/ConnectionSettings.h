#pragma once

#include <QString>

enum class DatabaseKind { Embedded, PostgreSql, SqlServer };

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

    // Splits "host:port" into host and port.
    void setHostText(const QString &text);
    static QString defaultEmbeddedPath();
    bool operator==(const ConnectionSettings &) const = default;
};
