#include "Connection.h"

#include "Errors.h"
#include "TlsCheck.h"
#include "TurkishCollation.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// A new database file is readable and writable by its owner only, like the settings file;
// SQLite gives its journal files the same permissions.
void createOwnerOnly(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String(":memory:") || QFile::exists(path))
        return;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int compareTurkishUtf8(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return TurkishCollation::compareUtf8(static_cast<const char *>(a), lengthA, static_cast<const char *>(b), lengthB);
}

// SQLite knows only code-point order; the statements sort with our Turkish one.
void registerTurkishCollation(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("SQLite bağlantısının tanıtıcısı alınamadı"));
    sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData());
    if (sqlite3_create_collation_v2(native, SqlDialect::SqliteTurkishCollation, SQLITE_UTF8, nullptr,
                                    compareTurkishUtf8, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(native)));
}

// The database's and the driver's own texts of an error, each once. With Qt's Turkish
// translations loaded the driver's part is Turkish too; the server's is as it sent it.
QStringList ownTexts(const QSqlError &error)
{
    QStringList parts;
    for (const QString &text : {error.databaseText().trimmed(), error.driverText().trimmed()})
        if (!text.isEmpty() && !parts.contains(text))
            parts << text;
    return parts;
}

} // namespace

Connection::Connection(const QString &connectionName) : m_name(connectionName) {}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::setSettings(const ConnectionSettings &settings)
{
    if (settings == m_settings)
        return;
    close();
    m_settings = settings;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void Connection::open()
{
    m_wanted = true;
    if (isOpen() && !m_lost)
        return;
    m_lost = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A certificate check that cannot be made is refused, not skipped.
    if (const QString tlsProblem = TlsCheck::problem(m_settings); !tlsProblem.isEmpty())
        throw DatabaseError(tlsProblem);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect().driverName(), m_name);
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("%1 veritabanı sürücüsü bu bilgisayarda kurulu değil.").arg(dialect().driverName()));
    switch (m_settings.kind) {
    case DatabaseKind::Embedded:
        db.setDatabaseName(m_settings.filePath.isEmpty() ? ConnectionSettings::defaultEmbeddedPath()
                                                         : m_settings.filePath);
        createOwnerOnly(db.databaseName());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        break;
    case DatabaseKind::PostgreSql:
        db.setHostName(m_settings.host);
        if (m_settings.port > 0)
            db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
        db.setDatabaseName(m_settings.database);
        db.setConnectOptions(SqlDialect::postgresConnectOptions(m_settings));
        break;
    case DatabaseKind::SqlServer:
        db.setDatabaseName(SqlDialect::odbcConnectionString(m_settings));
        break;
    }
    if (!db.open()) {
        const QString message = QStringLiteral("Veritabanına bağlanılamadı.\n") + ownTexts(db.lastError()).join(QLatin1Char('\n'));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DatabaseError(message);
    }
    if (m_settings.kind == DatabaseKind::Embedded)
        registerTurkishCollation(db);
}

void Connection::close()
{
    m_wanted = false;
    m_lost = false;
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
}

void Connection::ensureOpen()
{
    if (m_wanted && (m_lost || !isOpen()))
        open();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Veritabanı bağlantısı açık değil."));
}

bool Connection::isConnectionLoss(const QSqlError &error) const
{
    if (error.type() == QSqlError::ConnectionError || !isOpen())
        return true;
    const QString code = error.nativeErrorCode();
    switch (m_settings.kind) {
    case DatabaseKind::PostgreSql:
        // Every statement the server answers carries its SQLSTATE; none means the client
        // could not reach it. Class 08 is a connection exception, 57P01-57P03 a server
        // shutting down, crashed or starting.
        return code.isEmpty() || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
               || code == QLatin1String("57P02") || code == QLatin1String("57P03");
    case DatabaseKind::SqlServer: {
        // ODBC reports a lost link as SQLSTATE 08S01 (or another of class 08) in its text.
        static const QRegularExpression linkLost(QStringLiteral("\b08(S01|001|003|007)\b"));
        return code.startsWith(QLatin1String("08")) || linkLost.match(error.text()).hasMatch();
    }
    case DatabaseKind::Embedded:
        return false; // a file has no connection to lose
    }
    return false;
}

DatabaseError Connection::failure(const QSqlError &error)
{
    QStringList parts = ownTexts(error);
    if (parts.isEmpty())
        parts << QStringLiteral("Veritabanı işlemi başarısız oldu; sürücü bir açıklama vermedi.");
    if (m_wanted && m_settings.kind != DatabaseKind::Embedded && isConnectionLoss(error)) {
        m_lost = true;
        parts << QStringLiteral("Sunucu bağlantısı koptu; bir sonraki işlemde yeniden kurulacak.");
    }
    return DatabaseError(parts.join(QLatin1Char('\n')));
}

bool Connection::hasSchema()
{
    // A lost server lists no tables, as an empty database does: the list counts only once
    // the server has answered a statement.
    ensureOpen();
    QSqlQuery probe(database());
    if (!probe.exec(QStringLiteral("SELECT 1")))
        throw failure(probe.lastError());
    const QStringList tables = database().tables();
    auto has = [&](const QString &name) {
        return std::any_of(tables.begin(), tables.end(),
                           [&](const QString &t) { return t.compare(name, Qt::CaseInsensitive) == 0; });
    };
    return has(QStringLiteral("KULLANICILAR")) && has(QStringLiteral("tPuantaj"));
}

static QString schemaText(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Veritabanı şema dosyası okunamadı: %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

void Connection::applySchema()
{
    execScript(schemaText(dialect().schemaResource()) + QLatin1Char('\n')
               + schemaText(dialect().schemaAdditionsResource()));
}

void Connection::upgradeSchema()
{
    execScript(schemaText(dialect().schemaAdditionsResource()));
}

void Connection::execScript(const QString &script)
{
    // Statements end with ";" at the end of a line; "--" lines are comments.
    QStringList statements;
    QString current;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")) || trimmed.compare(QStringLiteral("GO"), Qt::CaseInsensitive) == 0)
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            statements << current.trimmed().chopped(1);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();

    ensureOpen();
    QSqlDatabase db = database();
    if (!db.transaction())
        throw failure(db.lastError());
    for (const QString &statement : std::as_const(statements)) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            const QSqlError error = query.lastError();
            query.finish();
            db.rollback();
            throw failure(error);
        }
    }
    // A COMMIT the database refuses may leave the transaction open (SQLite keeps it):
    // it is rolled back, so nothing of the script stays and the connection goes on.
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        throw failure(error);
    }
}

WriteTransaction::WriteTransaction(Connection &connection)
    : m_connection(connection), m_outermost(connection.m_transactionDepth == 0)
{
    if (m_outermost) {
        connection.ensureOpen();
        QSqlDatabase db = connection.database();
        // SQLite takes its write lock at BEGIN IMMEDIATE, so two writers queue up instead
        // of one failing when it first writes.
        const QString begin = connection.dialect().beginForWriting();
        if (begin.isEmpty()) {
            if (!db.transaction())
                throw connection.failure(db.lastError());
        } else {
            QSqlQuery query(db);
            if (!query.exec(begin))
                throw connection.failure(query.lastError());
        }
    }
    ++connection.m_transactionDepth;
}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

void WriteTransaction::lockTable(const QString &table)
{
    const QString statement = m_connection.dialect().lockTableForWriting(table);
    if (statement.isEmpty())
        return;
    QSqlQuery query(m_connection.database());
    if (!query.exec(statement))
        throw m_connection.failure(query.lastError());
}

void WriteTransaction::commit()
{
    if (!m_open)
        return;
    if (m_outermost) {
        QSqlDatabase db = m_connection.database();
        if (!db.commit()) {
            // A refused COMMIT may leave the transaction open (SQLite keeps it).
            const QSqlError error = db.lastError();
            db.rollback();
            end();
            throw m_connection.failure(error);
        }
    }
    end();
}

void WriteTransaction::rollback()
{
    if (!m_open)
        return;
    if (m_outermost)
        m_connection.database().rollback();
    end();
}

void WriteTransaction::end()
{
    m_open = false;
    --m_connection.m_transactionDepth;
}
