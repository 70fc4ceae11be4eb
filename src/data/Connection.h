#pragma once

#include "ConnectionSettings.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

// The one database connection of the data module.
class Connection
{
public:
    explicit Connection(const QString &connectionName = QStringLiteral("DB"));
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // New settings take effect at the next open(); the same settings keep an open connection.
    void setSettings(const ConnectionSettings &settings);
    const ConnectionSettings &settings() const { return m_settings; }

    // Opens unless already open; throws DatabaseError with the driver's text. A failed
    // open leaves the connection closed, so a later open() tries again.
    void open();
    void close();
    bool isOpen() const;

    QSqlDatabase database() const;
    const SqlDialect &dialect() const { return SqlDialect::forKind(m_settings.kind); }

    // Whether the tables of the schema exist.
    bool hasSchema() const;
    // Runs the schema script of this backend in one transaction.
    void applySchema();
    // Runs statements in one transaction; throws DatabaseError and rolls back on failure.
    void execScript(const QString &script);

private:
    QString m_name;
    ConnectionSettings m_settings;
};
