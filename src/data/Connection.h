#pragma once

#include "ConnectionSettings.h"
#include "Errors.h"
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

    // Called before every statement: a connection that was open and has been lost (found
    // from a failed statement's error) is opened again with the same settings. Throws
    // DatabaseError when it is not open and cannot be.
    void ensureOpen();
    // The error to throw for a failed statement: the database's and the driver's own text,
    // never empty. A lost connection is remembered, so the next statement reopens it; the
    // failed statement itself is never run again.
    DatabaseError failure(const QSqlError &error);
    bool isLost() const { return m_lost; }

    QSqlDatabase database() const;
    const SqlDialect &dialect() const { return SqlDialect::forKind(m_settings.kind); }

    // Whether the tables of the schema exist; throws DatabaseError when the server does
    // not answer.
    bool hasSchema();
    // Runs the schema script of this backend and its additions in one transaction.
    void applySchema();
    // Creates the tables added after the first release where they are missing, in one
    // transaction; a database that has them stays as it is.
    void upgradeSchema();
    // Runs statements in one transaction; throws DatabaseError and rolls back on failure.
    void execScript(const QString &script);

private:
    friend class WriteTransaction;
    bool isConnectionLoss(const QSqlError &error) const;

    QString m_name;
    int m_transactionDepth = 0; // write transactions open, the outermost one included
    ConnectionSettings m_settings;
    bool m_wanted = false; // opened by its user and not closed since
    bool m_lost = false;
};

// Everything written on the connection while it lives is committed by commit(), or rolled
// back when it ends without. One begun while another is open joins it: only the outermost
// commits or rolls back, so a failure anywhere inside undoes the whole.
class WriteTransaction
{
public:
    explicit WriteTransaction(Connection &connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // Keeps other connections from writing the table until this transaction ends, waiting
    // while another holds it (on SQLite the transaction's write lock already does).
    void lockTable(const QString &table);

    void commit();
    // Ends it at once (a failed statement's error is then reported with the server free
    // again); nothing for a joined one, whose outermost transaction rolls back.
    void rollback();

private:
    void end();

    Connection &m_connection;
    bool m_outermost;
    bool m_open = true;
};
